# pawvella_edition(NAME
#   ENTRY             file   runProgram, makePlatform and openAudioDevice (platform/runner/Edition.h)
#   PLATFORM          files  the backends behind platform::Platform (platform/runner/Platform.h)
#   AUDIO_BACKEND     files  the engine::AudioBackend that openAudioDevice opens
#   MESSAGE_CATALOGUE files  installMessageCatalogue and messageCatalogueDirectory (platform/runner/MessageCatalogue.h)
#   PICTURE_CODEC     files  engine::PictureCodec (engine/render/PictureCodec.h)
#   FILE_WRITER       files  how engine::BackgroundWriter runs its jobs: its own thread, or inline; and
#                            engine/io/FileCalls.h: the system's no-replace rename and file locks, or none
#   SYSTEM_FUNCTIONS  files  the game's system functions where no Java side installs its own
#   ASSET_DIR         path   the assets a program finds when there is no installed tree beside it
#   LOCALE_DIR        path   the same for the message catalogues
#   [SOURCES files]          the edition's other sources
#   [LIBRARIES targets]      what the edition's library links besides the runner
#   [LINK_OPTIONS options])  what a program of this edition is linked with
#
# The one table of an edition: its Edition.cmake calls this once, before any library is made. Files are
# named from the top of the tree, and each is compiled into the library of the folder it lies in: the
# engine and the game leave out the units an edition chooses among and take back the chosen ones, the
# edition's own folder builds one library, platform_<NAME>, of those under it. Every key but the
# bracketed ones must be given, so a new edition that forgets one fails here, by name.
function(pawvella_edition name)
  set(required ENTRY PLATFORM AUDIO_BACKEND MESSAGE_CATALOGUE PICTURE_CODEC FILE_WRITER SYSTEM_FUNCTIONS
      ASSET_DIR LOCALE_DIR)
  cmake_parse_arguments(ARG "" "" "${required};SOURCES;LIBRARIES;LINK_OPTIONS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "edition ${name}: unknown entries ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(units "")
  foreach(key IN LISTS required)
    if(NOT ARG_${key})
      message(FATAL_ERROR "edition ${name}: no ${key} (cmake/PawvellaEdition.cmake lists what an edition names)")
    endif()
  endforeach()
  foreach(key ENTRY PLATFORM AUDIO_BACKEND MESSAGE_CATALOGUE PICTURE_CODEC FILE_WRITER SYSTEM_FUNCTIONS SOURCES)
    foreach(file IN LISTS ARG_${key})
      if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${file}")
        message(FATAL_ERROR "edition ${name}: ${key} names ${file}, which is not in the tree")
      endif()
      list(APPEND units "${CMAKE_SOURCE_DIR}/${file}")
    endforeach()
  endforeach()
  set(PAWVELLA_EDITION "${name}" PARENT_SCOPE)
  set(PAWVELLA_EDITION_UNITS "${units}" PARENT_SCOPE)
  foreach(key ASSET_DIR LOCALE_DIR LIBRARIES LINK_OPTIONS)
    set(PAWVELLA_EDITION_${key} "${ARG_${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

# pawvella_edition_units(OUT FOLDER): the files the edition names under FOLDER (from the top of the tree),
# as full paths.
function(pawvella_edition_units out folder)
  set(found "")
  foreach(unit IN LISTS PAWVELLA_EDITION_UNITS)
    string(FIND "${unit}" "${CMAKE_SOURCE_DIR}/${folder}/" at)
    if(at EQUAL 0)
      list(APPEND found "${unit}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# pawvella_edition_library(): from the calling folder (the edition's own, platform/<NAME>/), the
# edition's library of the files its table names there, on top of the runner. Programs and tests link it
# as platform_runtime.
function(pawvella_edition_library)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  pawvella_edition_units(sources "${folder}")
  set(library platform_${PAWVELLA_EDITION})
  add_library(${library} STATIC ${sources})
  target_link_libraries(${library} PUBLIC platform_runner ${PAWVELLA_EDITION_LIBRARIES})
  target_compile_definitions(${library} PRIVATE
    PAWVELLA_LOCALE_FROM_PROGRAM="${PAWVELLA_LOCALE_FROM_PROGRAM}"
    PAWVELLA_BUILD_LOCALE_DIR="${PAWVELLA_EDITION_LOCALE_DIR}")
  target_link_options(${library} INTERFACE ${PAWVELLA_EDITION_LINK_OPTIONS})
  add_library(platform_runtime ALIAS ${library})
endfunction()
