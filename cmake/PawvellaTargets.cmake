# pawvella_folder_library(NAME "DIR[;DIR...]" [DEPS ...] [EXCLUDE file.cpp ...])
# One static library per source folder, its sources globbed so that adding a file needs no edit here;
# EXCLUDE leaves out files (by name) that another edition defines elsewhere.
# A folder without sources yet becomes an interface library, so dependants still configure.
function(pawvella_folder_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(d IN LISTS dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${excluded}$")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# pawvella_test_folder(NAME LABEL label LIBS ... [ENV ...] [SERIAL])   SERIAL: its tests run with no other test beside them
# One GoogleTest executable for the *.cpp files of the calling folder.
function(pawvella_test_folder name)
  cmake_parse_arguments(ARG "SERIAL" "LABEL" "LIBS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_main GTest::gtest GTest::gmock)
  # The test framework's header takes most of a test file's compile time, so it is precompiled. One
  # precompiled header (test_support's) serves every folder whose flags match; the platform's libraries
  # bring SDL's feature macros, with which that one cannot be used, so those folders make their own.
  if("platform_runtime" IN_LIST ARG_LIBS)
    target_precompile_headers(${name} PRIVATE ${PAWVELLA_TEST_PCH})
  elseif(TARGET test_support)
    target_precompile_headers(${name} REUSE_FROM test_support)
  endif()
  target_compile_definitions(${name} PRIVATE
    PAWVELLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PAWVELLA_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets"
    PAWVELLA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # LC_ALL=C: the game's texts (and the trace) in English on any developer's desktop; a test of the
    # translations names its language itself.
    PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "SDL_AUDIODRIVER=dummy;XDG_RUNTIME_DIR=/tmp;LC_ALL=C;${ARG_ENV}"
               RUN_SERIAL ${ARG_SERIAL})
endfunction()

# Adds every immediate sub-folder of the calling folder that has its own CMakeLists.txt, except one named
# "support": shared helpers are added by their parent before everything else.
function(pawvella_add_subfolders)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(child STREQUAL "support")
      continue()
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
