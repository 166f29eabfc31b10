# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of it.
# The folders are set in PawvellaInstallDirs.cmake. Everything is in one component, "game", so that the
# tests can install it (--component game) without overwriting the install_manifest.txt of a user's own
# `cmake --install`, which is what uninstalling reads.

# The tests install the built program; the install step need not build the whole tree (tests, benchmarks) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS pawvella RUNTIME DESTINATION "${PAWVELLA_INSTALL_PROGRAM_DIR}" COMPONENT game)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${PAWVELLA_INSTALL_DATA_DIR}/assets" COMPONENT game)

set(desktop "${CMAKE_SOURCE_DIR}/desktop")
install(FILES "${desktop}/${PAWVELLA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications" COMPONENT game)
install(FILES "${desktop}/${PAWVELLA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo" COMPONENT game)
foreach(size 64 128 256 512)
  install(FILES "${desktop}/icons/${PAWVELLA_APP_ID}-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${PAWVELLA_APP_ID}.png" COMPONENT game)
endforeach()
install(FILES "${desktop}/icons/${PAWVELLA_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps" COMPONENT game)

# The manual page carries the version, and is compressed as Debian's tools expect of installed pages.
configure_file("${desktop}/pawvella.6" "${CMAKE_BINARY_DIR}/man/pawvella.6" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/man/pawvella.6.gz"
  COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/man/pawvella.6" > "${CMAKE_BINARY_DIR}/man/pawvella.6.gz"
  DEPENDS "${CMAKE_BINARY_DIR}/man/pawvella.6" VERBATIM)
add_custom_target(pawvella_manual ALL DEPENDS "${CMAKE_BINARY_DIR}/man/pawvella.6.gz")
install(FILES "${CMAKE_BINARY_DIR}/man/pawvella.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)

install(DIRECTORY "${PAWVELLA_BUILD_LOCALE_DIR}/" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}" COMPONENT game)

install(FILES "${desktop}/copyright" "${desktop}/pawvella.conf.example"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/pawvella" COMPONENT game)

# The Debian package. Its version is the game's with a package revision, as Debian writes it (1.0.0-1);
# its dependencies are the packages of the libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME "pawvella")
set(CPACK_PACKAGE_VENDOR "The Pawvella developers")
set(CPACK_PACKAGE_CONTACT "The Pawvella developers <developers@pawvella.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Pick one of two puppies, groom it in the spa with seven tools, dress it up,\nshow it off against four backgrounds and save its photo. For young children:\nno reading needed, no time limit, nothing to buy.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps is run on the program alone (PawvellaPackageDepends.cmake, at packaging time): CPack's
# own search runs `file` on each of the hundreds of assets, which made packaging take many seconds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(PAWVELLA_PACKAGED_PROGRAM "$<TARGET_FILE:pawvella>")
configure_file("${CMAKE_SOURCE_DIR}/cmake/PawvellaPackageDepends.cmake" "${CMAKE_BINARY_DIR}/PawvellaPackageDepends.cmake.in" @ONLY)
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/PawvellaPackageDepends.cmake" INPUT "${CMAKE_BINARY_DIR}/PawvellaPackageDepends.cmake.in")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/PawvellaPackageDepends.cmake")
# EGL finds the drivers at run time; without them there is no picture.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pawvella.org/")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Pawvella;game;/")
set(CPACK_GENERATOR "DEB")
include(CPack)
