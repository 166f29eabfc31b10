# Where `cmake --install` puts things, relative to the prefix. A game goes where Debian puts games: the
# program in games/ (on every Debian user's PATH as /usr/games), its data in share/games/pawvella/. The
# rest follows the freedesktop folders under share/.
include(GNUInstallDirs)
set(PAWVELLA_INSTALL_PROGRAM_DIR "games" CACHE STRING "Folder under the prefix for the program")
set(PAWVELLA_INSTALL_DATA_DIR "share/games/pawvella" CACHE STRING "Folder under the prefix for the game's data")
# The program finds its assets from its own location, so a moved or unpacked prefix still works.
file(RELATIVE_PATH PAWVELLA_ASSETS_FROM_PROGRAM "/prefix/${PAWVELLA_INSTALL_PROGRAM_DIR}"
     "/prefix/${PAWVELLA_INSTALL_DATA_DIR}/assets")
set(PAWVELLA_APP_ID "org.pawvella.Pawvella")
file(RELATIVE_PATH PAWVELLA_LOCALE_FROM_PROGRAM "/prefix/${PAWVELLA_INSTALL_PROGRAM_DIR}"
     "/prefix/${CMAKE_INSTALL_LOCALEDIR}")
# The catalogues msgfmt makes (PawvellaTranslations.cmake), which a program in the build tree reads.
set(PAWVELLA_BUILD_LOCALE_DIR "${CMAKE_BINARY_DIR}/locale")
