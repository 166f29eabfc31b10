# Read by CPack when it packages: the Depends field from dpkg-shlibdeps on the built program.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
  file(MAKE_DIRECTORY "${work}/debian")
  # dpkg-shlibdeps wants a source package's control file to exist; nothing in it is used.
  file(WRITE "${work}/debian/control" "Source: pawvella\n\nPackage: pawvella\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O "@PAWVELLA_PACKAGED_PROGRAM@"
    WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE found ERROR_VARIABLE problems RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for @PAWVELLA_PACKAGED_PROGRAM@: ${problems}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
endif()
