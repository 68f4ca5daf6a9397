# What `cmake --install` puts where (under CMAKE_INSTALL_PREFIX), and the Debian package that
# `make package` builds from the same rules.
include(GNUInstallDirs)

install(TARGETS stagestrike RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game looks for its data in ../share/stagestrike beside its bin/ folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stagestrike)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/stagestrike.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/assets/Pictures/AppIcon/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME stagestrike.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stagestrike)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Stagestrike developers <stagestrike@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D action game: aim, fire and clear each stage")
set(CPACK_PACKAGE_INSTALL_DIRECTORY stagestrike)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binary links come from dpkg-shlibdeps; what it opens at run time by
# name is listed here: the font, the GL drivers for software rendering, and the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
