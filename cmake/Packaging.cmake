# On Windows the package is an NSIS installer (cmake/WindowsInstaller.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)
  return()
endif()

# The Debian package: `make deb` (cpack -G DEB in a release build configured
# with prefix /usr) packs what `cmake --install` lays out, with its library
# dependencies worked out by dpkg-shlibdeps. The version is the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME settings)
set(CPACK_PACKAGE_VENDOR Quellon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SETTINGS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup guide for the KX-3300 data-acquisition board")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Settings shows a photograph of the KX-3300 USB analog output board with\n"
  "coloured circles over its jumpers, connectors and features. Hovering a\n"
  "circle opens a small window that explains the spot. Where the spot is a\n"
  "jumper block, drawn jumpers follow the output range and power source\n"
  "chosen, so the board in hand can be set to match. A guided walk goes\n"
  "through every setting.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# settings_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the page's fonts are mapped to DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
