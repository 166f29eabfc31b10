# The web edition's libraries. emscripten brings WebGL (through the GLES 2.0 headers), the browser's
# input and file systems; SQLite, FreeType and pugixml are compiled here from the sources that
# scripts/fetch-web-deps.sh fetched and checked; pictures are decoded and encoded by the browser, so
# there is no libpng or libjpeg. The targets carry the native build's names, so the layers' CMake files
# are the same for both editions.
set(PAWVELLA_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "where scripts/fetch-web-deps.sh put the sources")
foreach(need sqlite3/sqlite3.c freetype/src/base/ftbase.c pugixml/pugixml.cpp)
  if(NOT EXISTS "${PAWVELLA_WEB_DEPS}/${need}")
    message(FATAL_ERROR "no ${PAWVELLA_WEB_DEPS}/${need}: run scripts/fetch-web-deps.sh first (scripts/web.sh does)")
  endif()
endforeach()

find_package(Threads REQUIRED)

# Third-party code is not ours to keep warning-free: its warnings stay out of the build's output.
add_library(web_sqlite3 STATIC "${PAWVELLA_WEB_DEPS}/sqlite3/sqlite3.c")
target_include_directories(web_sqlite3 SYSTEM PUBLIC "${PAWVELLA_WEB_DEPS}/sqlite3")
# One thread, no loadable extensions (a page cannot load them), and no memory-mapped I/O.
target_compile_definitions(web_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_MMAP_SIZE=0)
target_compile_options(web_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS web_sqlite3)

add_library(web_pugixml STATIC "${PAWVELLA_WEB_DEPS}/pugixml/pugixml.cpp")
target_include_directories(web_pugixml SYSTEM PUBLIC "${PAWVELLA_WEB_DEPS}/pugixml")
target_compile_options(web_pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS web_pugixml)

# FreeType with what a TrueType font needs and no more: the TrueType driver and its tables, the hinters
# and the anti-aliasing rasteriser. No compressed fonts, so no zlib.
set(ft "${PAWVELLA_WEB_DEPS}/freetype")
set(ft_config "${CMAKE_BINARY_DIR}/freetype-config")
file(WRITE "${ft_config}/pawvella-ftmodule.h.in" "\
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
")
file(WRITE "${ft_config}/pawvella-ftoption.h.in" "\
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_USE_ZLIB
")
configure_file("${ft_config}/pawvella-ftmodule.h.in" "${ft_config}/pawvella-ftmodule.h" COPYONLY)
configure_file("${ft_config}/pawvella-ftoption.h.in" "${ft_config}/pawvella-ftoption.h" COPYONLY)
add_library(web_freetype STATIC
  "${ft}/src/base/ftsystem.c" "${ft}/src/base/ftinit.c" "${ft}/src/base/ftdebug.c" "${ft}/src/base/ftbase.c"
  "${ft}/src/base/ftbitmap.c" "${ft}/src/base/ftglyph.c" "${ft}/src/base/ftmm.c"
  "${ft}/src/truetype/truetype.c" "${ft}/src/sfnt/sfnt.c" "${ft}/src/smooth/smooth.c"
  "${ft}/src/autofit/autofit.c" "${ft}/src/psnames/psnames.c")
target_include_directories(web_freetype SYSTEM PUBLIC "${ft}/include" PRIVATE "${ft_config}")
target_compile_definitions(web_freetype PRIVATE FT2_BUILD_LIBRARY
  "FT_CONFIG_MODULES_H=<pawvella-ftmodule.h>" "FT_CONFIG_OPTIONS_H=<pawvella-ftoption.h>")
target_compile_options(web_freetype PRIVATE -w)
add_library(Freetype::Freetype ALIAS web_freetype)

# WebGL comes with emscripten's runtime; the picture codecs with the browser.
add_library(PkgConfig::GLES2 INTERFACE IMPORTED)
add_library(PkgConfig::EGL INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
add_library(PkgConfig::TURBOJPEG INTERFACE IMPORTED)
add_library(PkgConfig::LIBJPEG INTERFACE IMPORTED)

# The engine's unit tests that need no GL run under node: GoogleTest from Debian's source package,
# compiled with em++ (its own CMake names them GTest::gtest, GTest::gmock, GTest::gtest_main).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
