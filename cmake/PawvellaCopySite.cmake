cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=platform/web/site -DSITE=build-web/site -P PawvellaCopySite.cmake
# Copies the page's files into the site, then writes its service worker with @PAWVELLA_WEB_FILES@ filled
# with every other file the site serves and its SHA-256 (a JSON object of paths relative to the site),
# which the worker checks each file against before it keeps a version, and @PAWVELLA_WEB_VERSION@ with a
# hash of those, so that every build that serves other bytes is a new version and one that serves the
# same is the same version. Only the worker names them: a file it lists cannot hold its own hash.
file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT sources)

# Written only when it changed, so a rebuild leaves the site's files as they were.
function(write_if_changed path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${path}" "${text}")
  endif()
endfunction()

foreach(name IN LISTS sources)
  if(NOT name STREQUAL "sw.js")
    get_filename_component(folder "${SITE}/${name}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    configure_file("${SOURCE}/${name}" "${SITE}/${name}" COPYONLY)
  endif()
endforeach()

# The service worker keeps every file of the version: what the build made, and the page's files but
# itself (a worker is never served from its own cache).
file(GLOB_RECURSE kept RELATIVE "${SITE}" "${SITE}/*")
list(FILTER kept EXCLUDE REGEX "(^|/)\\.")
list(REMOVE_ITEM kept sw.js)
list(SORT kept)
set(digest "")
set(entries "")
foreach(name IN LISTS kept)
  file(SHA256 "${SITE}/${name}" sum)
  string(APPEND digest "${name} ${sum}\n")
  list(APPEND entries "\"${name}\": \"${sum}\"")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 PAWVELLA_WEB_VERSION)
string(JOIN ",\n  " PAWVELLA_WEB_FILES ${entries})
set(PAWVELLA_WEB_FILES "{\n  ${PAWVELLA_WEB_FILES},\n}")

file(READ "${SOURCE}/sw.js" text)
string(REPLACE "@PAWVELLA_WEB_VERSION@" "${PAWVELLA_WEB_VERSION}" text "${text}")
string(REPLACE "@PAWVELLA_WEB_FILES@" "${PAWVELLA_WEB_FILES}" text "${text}")
write_if_changed("${SITE}/sw.js" "${text}")
