# `cmake --install` puts Jumplet where a Linux desktop finds it; `cpack -G DEB` builds a Debian package from
# the same rules.
include(GNUInstallDirs)

install(TARGETS jumplet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/linux/jumplet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/icons/jumplet.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Run through pkexec to grant keyboard access; the program looks for it in ../libexec/jumplet.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/Resources/linux/jumplet-grant-input-access
    DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/jumplet)
# The metadata's release date is the newest changelog heading's, "## <version> (<day> <Month> <year>)".
file(STRINGS ${PROJECT_SOURCE_DIR}/Resources/CHANGELOG.md release_headings REGEX "^## ")
list(GET release_headings 0 newest_release)
if(NOT newest_release MATCHES "^## ([^ ]+) \\(([0-9]+) ([A-Za-z]+) ([0-9]+)\\)")
    message(FATAL_ERROR "The newest release in CHANGELOG.md has no date: ${newest_release}")
endif()
set(release_version ${CMAKE_MATCH_1})
math(EXPR day "${CMAKE_MATCH_2}")
set(month_name ${CMAKE_MATCH_3})
set(year ${CMAKE_MATCH_4})
if(NOT release_version STREQUAL PROJECT_VERSION)
    message(WARNING "CHANGELOG.md's newest release ${release_version} is not the project's ${PROJECT_VERSION}")
endif()
set(month_names January February March April May June July August September October November December)
list(FIND month_names ${month_name} month_index)
if(month_index EQUAL -1)
    message(FATAL_ERROR "The newest release in CHANGELOG.md has no English month name: ${newest_release}")
endif()
math(EXPR month "${month_index} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(JUMPLET_RELEASE_DATE "${year}-${month}-${day}")

configure_file(${PROJECT_SOURCE_DIR}/Resources/linux/io.github.jumplet.Jumplet.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/io.github.jumplet.Jumplet.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/io.github.jumplet.Jumplet.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(JUMPLET_PACKAGE_MAINTAINER "Jumplet maintainers <jumplet@example.org>"
    CACHE STRING "The maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME jumplet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Caps Lock as a hyper key for jumping to applications")
set(CPACK_PACKAGE_DESCRIPTION "Jumplet lives in the system tray and turns Caps Lock into a hyper key: hold it \
and press a letter to jump to the application bound to that letter.")
set(CPACK_PACKAGE_CONTACT ${JUMPLET_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${JUMPLET_PACKAGE_MAINTAINER})
# The Qt libraries come from dpkg-shlibdeps; the platform plugins that open a window are not linked, so they
# are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Asking for keyboard access goes through pkexec; the X server's keyboard options are read with setxkbmap.
# Without Qt's Wayland plugin Jumplet still runs on a Wayland desktop, through Xwayland, so it is recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | policykit-1, x11-xkb-utils, qt6-wayland")
include(CPack)
