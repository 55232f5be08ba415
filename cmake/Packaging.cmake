# `cmake --install` puts Jumplet where a Linux desktop finds it; `cpack -G DEB` builds a Debian package from
# the same rules.
include(GNUInstallDirs)

install(TARGETS jumplet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Resources/linux/jumplet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/Resources/icons/jumplet.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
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
include(CPack)
