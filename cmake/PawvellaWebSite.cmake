# The web edition's site, build-web/site/: the program (pawvella.js, pawvella.wasm), the packaged tree
# (pawvella.data: the assets under /assets, the message catalogues under /locale) and the page's own
# files from platform/web/site/. Nothing in it refers outside it.
set(PAWVELLA_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(GLOB_RECURSE packaged_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_target_properties(pawvella PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${PAWVELLA_SITE_DIR}"
  SUFFIX ".js"
  LINK_DEPENDS "${packaged_assets}")
target_link_options(pawvella PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${PAWVELLA_BUILD_LOCALE_DIR}@/locale"
  # The licence of the font travels with the site's other notices, not in the package.
  "SHELL:--exclude-file *.LICENSE.txt"
  # The pictures twice as fine are for large frames only; a page of a small one never downloads them.
  "SHELL:--exclude-file */assets/hd")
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
