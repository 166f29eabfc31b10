# The web edition's site, build-web/site/: the program (pawvella.js, pawvella.wasm), the packaged tree
# (pawvella.data: the assets under /assets, the message catalogues under /locale) and the page's own
# files from platform/web/site/. Nothing in it refers outside it.
set(PAWVELLA_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(GLOB_RECURSE packaged_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The package is made on its own, ahead of the link, so that the same files give the same bytes
# (tools/web_package.py says why); its loader is the first of the program's scripts.
set(PAWVELLA_DATA_SCRIPT "${CMAKE_BINARY_DIR}/pawvella-data.js")
# A picture with an hd copy comes in one of two packages of its own instead, pawvella-sd and pawvella-hd
# (each a .data with a .json of where its files lie, emscripten's own format): the page fetches the one
# its frame searches (pawvella-pre.js), so a device downloads one density of each picture, never both.
set(manifest "${CMAKE_SOURCE_DIR}/tools/asset_manifest.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
file(STRINGS "${manifest}" manifest_rows REGEX "^[^#]")
set(dense_names "")
foreach(row IN LISTS manifest_rows)
  if(row MATCHES "^([^\t]+)\thd/")
    list(APPEND dense_names "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(plain_exclusions "")
set(density_files_sd "")
set(density_files_hd "")
foreach(row IN LISTS manifest_rows)
  if(row MATCHES "^([^\t]+)\t([^\t]+)\t" AND CMAKE_MATCH_1 IN_LIST dense_names)
    set(file "${CMAKE_MATCH_2}")
    set(density sd)
    if(file MATCHES "^hd/")
      set(density hd)
    else()
      list(APPEND plain_exclusions --exclude "/assets/${file}")
    endif()
    list(APPEND density_files_${density} --file "${CMAKE_SOURCE_DIR}/assets/${file}@/assets/${file}")
  endif()
endforeach()
set(density_packages "")
foreach(density sd hd)
  set(name "pawvella-${density}")
  set(arguments --packager "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" --data "${name}.data"
                --metadata "${name}.json" ${density_files_${density}})
  list(JOIN arguments "\n" lines)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/${name}.args" CONTENT "${lines}\n")
  add_custom_command(OUTPUT "${PAWVELLA_SITE_DIR}/${name}.data" "${PAWVELLA_SITE_DIR}/${name}.json"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/web_package.py" "@${CMAKE_BINARY_DIR}/${name}.args"
            --site "${PAWVELLA_SITE_DIR}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web_package.py" "${CMAKE_BINARY_DIR}/${name}.args" ${packaged_assets}
    VERBATIM)
  list(APPEND density_packages "${PAWVELLA_SITE_DIR}/${name}.data")
endforeach()
add_custom_target(pawvella_density_packages DEPENDS ${density_packages})
find_program(PAWVELLA_PYFTSUBSET pyftsubset REQUIRED)
find_program(PAWVELLA_TTX ttx REQUIRED)
# What goes into the package, in a file of its own, so that tools/check-web-reproducible.py packs the
# same again.
set(package_arguments
  --packager "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py"
  --tree "${CMAKE_SOURCE_DIR}/assets@/assets" --tree "${PAWVELLA_BUILD_LOCALE_DIR}@/locale"
  # The licence of the font travels with the site's other notices, not in the package.
  --exclude "*.LICENSE.txt"
  --exclude "/assets/hd" ${plain_exclusions}
  # The font, with only the letters some text of a catalogue or of the dress catalogue has: a tenth of
  # its size. The build stops on a text the font has no letter for.
  --subset-font "/assets/Marker Felt.ttf" --texts-catalogues /locale --texts-database /assets/dress.db
  --pyftsubset "${PAWVELLA_PYFTSUBSET}" --ttx "${PAWVELLA_TTX}")
list(JOIN package_arguments "\n" package_lines)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/pawvella-data.args" CONTENT "${package_lines}\n")
add_custom_command(OUTPUT "${PAWVELLA_SITE_DIR}/pawvella.data" "${PAWVELLA_DATA_SCRIPT}"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/web_package.py" "@${CMAKE_BINARY_DIR}/pawvella-data.args"
          --site "${PAWVELLA_SITE_DIR}" --js "${PAWVELLA_DATA_SCRIPT}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web_package.py" "${CMAKE_BINARY_DIR}/pawvella-data.args"
          ${packaged_assets} ${catalogues}
  VERBATIM)
add_custom_target(pawvella_data DEPENDS "${PAWVELLA_SITE_DIR}/pawvella.data" "${PAWVELLA_DATA_SCRIPT}")
# The catalogues are made by another target's rules: a parallel build must wait for them.
add_dependencies(pawvella_data pawvella_translations)
add_dependencies(pawvella pawvella_data pawvella_density_packages)
set_target_properties(pawvella PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${PAWVELLA_SITE_DIR}"
  SUFFIX ".js"
  LINK_DEPENDS "${PAWVELLA_DATA_SCRIPT}")
target_link_options(pawvella BEFORE PRIVATE "SHELL:--pre-js ${PAWVELLA_DATA_SCRIPT}" -sFORCE_FILESYSTEM=1)
file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/site/*")
add_custom_command(TARGET pawvella POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web/site -DSITE=${PAWVELLA_SITE_DIR}
          -P "${CMAKE_SOURCE_DIR}/cmake/PawvellaCopySite.cmake"
  VERBATIM)
# A page's file changed alone still makes a new site (and a new version name).
add_custom_target(pawvella_site ALL
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web/site -DSITE=${PAWVELLA_SITE_DIR}
          -P "${CMAKE_SOURCE_DIR}/cmake/PawvellaCopySite.cmake"
  DEPENDS pawvella ${page_sources}
  VERBATIM)
