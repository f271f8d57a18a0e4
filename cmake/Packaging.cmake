# The Debian package, made by CPack from the install rules (scripts/package).
# Its runtime dependencies are computed by dpkg-shlibdeps from the libraries
# the executable links, so they follow the Qt and xcb versions it was built
# against.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tilvane")
set(CPACK_PACKAGE_VENDOR "Tilvane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven window manager in the system tray")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tilvane.app")
# The package installs where the executable expects to be installed: the
# start-at-login entry points at ${CMAKE_INSTALL_FULL_BINDIR}/tilvane.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT") # tilvane_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tilvane developers <developers@tilvane.app>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tilvane lays the frontmost window into a cell of a layout overlay, jumps to\n"
    "any window through a lettered focus switcher, and moves, resizes and snaps\n"
    "windows from the keyboard, on X11 desktops with an EWMH window manager.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
