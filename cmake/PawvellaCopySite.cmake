cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=platform/web/site -DSITE=build-web/site -P PawvellaCopySite.cmake
# Copies the page's files into the site and fills @PAWVELLA_WEB_VERSION@ (in sw.js and any other text
# file that names it) with a hash of everything the site serves, so that every new build has a new
# version and a cache made for an old one is replaced whole, and @PAWVELLA_WEB_FILES@ with the list of
# those files (a JSON array of paths relative to the site).
file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT sources)
set(digest "")
foreach(built pawvella.js pawvella.wasm pawvella.data pawvella-sd.data pawvella-sd.json pawvella-hd.data
        pawvella-hd.json)
  file(SHA256 "${SITE}/${built}" sum)
  string(APPEND digest "${built} ${sum}\n")
endforeach()
foreach(name IN LISTS sources)
  file(SHA256 "${SOURCE}/${name}" sum)
  string(APPEND digest "${name} ${sum}\n")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 PAWVELLA_WEB_VERSION)
# The service worker keeps every file of the version: what the build made, and the page's files but
# itself (a worker is never served from its own cache), the pictures of one density when first fetched.
file(GLOB_RECURSE present RELATIVE "${SITE}" "${SITE}/*")
set(kept ${present} ${sources})
list(REMOVE_DUPLICATES kept)
list(REMOVE_ITEM kept sw.js)
# The pictures of each density are kept when the page first fetches them, so a device keeps only its own.
list(FILTER kept EXCLUDE REGEX "^pawvella-[sh]d\\.")
list(SORT kept)
list(TRANSFORM kept PREPEND "\"")
list(TRANSFORM kept APPEND "\"")
string(JOIN ", " PAWVELLA_WEB_FILES ${kept})
set(PAWVELLA_WEB_FILES "[${PAWVELLA_WEB_FILES}]")
foreach(name IN LISTS sources)
  get_filename_component(folder "${SITE}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  if(name MATCHES "\\.(js|html|webmanifest|json)$")
    file(READ "${SOURCE}/${name}" text)
    string(REPLACE "@PAWVELLA_WEB_VERSION@" "${PAWVELLA_WEB_VERSION}" text "${text}")
    string(REPLACE "@PAWVELLA_WEB_FILES@" "${PAWVELLA_WEB_FILES}" text "${text}")
    # Written only when it changed, so a rebuild leaves the site's files as they were.
    set(old "")
    if(EXISTS "${SITE}/${name}")
      file(READ "${SITE}/${name}" old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE "${SITE}/${name}" "${text}")
    endif()
  else()
    configure_file("${SOURCE}/${name}" "${SITE}/${name}" COPYONLY)
  endif()
endforeach()
