# `cmake --install` puts Jumplet where a Linux desktop finds it; `cpack -G DEB` builds a Debian package from
# the same rules.
include(GNUInstallDirs)

install(TARGETS jumplet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/linux/jumplet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/icons/jumplet.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The keyboard service's units; the service itself installs into libexec/jumplet, where the unit starts it.
# The package starts it from /usr/libexec/jumplet; a build tree or a ~/.local install has
# scripts/install-keyboard-service.sh instead, which also installs the polkit action naming it.
install(FILES ${PROJECT_SOURCE_DIR}/Resources/linux/systemd/jumplet-keyboardd.service
    ${PROJECT_SOURCE_DIR}/Resources/linux/systemd/jumplet-keyboardd.socket
    DESTINATION lib/systemd/system)
# A ~/.local install gets the installer beside the service, as the build tree has it; the package does not,
# as it installs the service itself.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/install-keyboard-service.sh
    DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/jumplet RENAME jumplet-install-keyboard-service
    COMPONENT keyboard-installer)
install(FILES ${PROJECT_SOURCE_DIR}/Resources/linux/systemd/jumplet-keyboardd.service
    ${PROJECT_SOURCE_DIR}/Resources/linux/systemd/jumplet-keyboardd.socket
    ${PROJECT_SOURCE_DIR}/Resources/linux/io.github.jumplet.keyboard.policy
    DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/jumplet/keyboard-service COMPONENT keyboard-installer)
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

# Debian wants a copyright notice and, compressed, a changelog of its own format in /usr/share/doc/jumplet
# (this one lists the newest release's headings) and a manual page.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    file(STRINGS ${PROJECT_SOURCE_DIR}/Resources/CHANGELOG.md changelog_lines REGEX "^##")
    set(debian_changes "")
    set(in_newest_release OFF)
    foreach(line IN LISTS changelog_lines)
        if(line MATCHES "^## ")
            if(in_newest_release)
                break()
            endif()
            set(in_newest_release ON)
        elseif(in_newest_release AND line MATCHES "^### (.+)$")
            string(APPEND debian_changes "  * ${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    execute_process(COMMAND date -u -R -d "${JUMPLET_RELEASE_DATE} 12:00"
        OUTPUT_VARIABLE debian_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${PROJECT_BINARY_DIR}/debian/changelog "jumplet (${PROJECT_VERSION}) stable; urgency=medium\n\n\
${debian_changes}\n -- ${JUMPLET_PACKAGE_MAINTAINER}  ${debian_date}\n")
    execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/debian/changelog COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${PROJECT_SOURCE_DIR}/Resources/linux/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/jumplet)
    configure_file(${PROJECT_SOURCE_DIR}/Resources/linux/jumplet.1 ${PROJECT_BINARY_DIR}/debian/jumplet.1 COPYONLY)
    execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/debian/jumplet.1 COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${PROJECT_BINARY_DIR}/debian/jumplet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME jumplet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Caps Lock as a hyper key for jumping to applications")
set(CPACK_PACKAGE_DESCRIPTION "Jumplet lives in the system tray and turns Caps Lock into a hyper key:
hold it and press a letter to jump to the application bound to that letter.
A small system service, started when Jumplet first connects, reads the
keyboards for the user at the seat and tells Jumplet only the bound keys.")
set(CPACK_PACKAGE_CONTACT ${JUMPLET_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${JUMPLET_PACKAGE_MAINTAINER})
# The Qt libraries come from dpkg-shlibdeps; the platform plugins that open a window are not linked, so they
# are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Enable and start the socket on installation, stop it on removal, forget it on purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/Resources/linux/debian/postinst
    ${PROJECT_SOURCE_DIR}/Resources/linux/debian/prerm ${PROJECT_SOURCE_DIR}/Resources/linux/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The X server's keyboard options are read with setxkbmap. Without Qt's Wayland plugin Jumplet still runs on a
# Wayland desktop, through Xwayland, so it is recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-xkb-utils, qt6-wayland")
# The package is everything but the installer's component.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
