# The message catalogues: po/LANG.po compiled by msgfmt into build/locale/LANG/LC_MESSAGES/pawvella.mo,
# where the program in the build tree and the tests read them, and installed under share/locale.
find_program(MSGFMT msgfmt REQUIRED)
file(GLOB translations CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/*.po")
set(catalogues "")
set(PAWVELLA_LANGUAGES "")  # every language a catalogue is shipped for, as po/ names them
foreach(po IN LISTS translations)
  get_filename_component(language "${po}" NAME_WE)
  list(APPEND PAWVELLA_LANGUAGES "${language}")
  set(mo "${PAWVELLA_BUILD_LOCALE_DIR}/${language}/LC_MESSAGES/pawvella.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${PAWVELLA_BUILD_LOCALE_DIR}/${language}/LC_MESSAGES"
    COMMAND "${MSGFMT}" --check -o "${mo}" "${po}"
    DEPENDS "${po}" VERBATIM)
  list(APPEND catalogues "${mo}")
endforeach()
add_custom_target(pawvella_translations ALL DEPENDS ${catalogues})
