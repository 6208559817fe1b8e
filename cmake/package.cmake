# The packages of what install.cmake and library.cmake install: a Debian
# package for each part on Linux, a zip for Windows and DOS. Included
# last, once every file to install is named.
get_property(derived GLOBAL PROPERTY RANDLIST_DERIVED)
add_custom_target(derived_files ALL DEPENDS ${derived})

set(CPACK_PACKAGE_NAME randlist)
set(CPACK_PACKAGE_VENDOR "the randlist authors")
set(CPACK_PACKAGE_CONTACT "the randlist authors <randlist@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "counted list of random codes, seeded from the clock")
set(CPACK_PACKAGE_DESCRIPTION [[randlist writes a counted list of 500 random codes of 12 digits
and capital letters, seeded from the clock second, so that a list
can be made again from the second that made it.
randlist-find tells which list and second a code came from, writes
the list of any second, and names the lists that share codes with a
given one. The codes are not secrets: there are only 65,536 lists.]])
# Each Debian package's description begins with its own summary: CPack
# would put the one summary before every package's.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Packages of one commit come out the same at any time: their files are
# dated from the commit (or, without git, the changelog's last entry),
# which cpack takes from SOURCE_DATE_EPOCH when it runs.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE RANDLIST_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT RANDLIST_SOURCE_DATE)
  # The newest entry comes first; its date follows two blanks.
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog when REGEX "^ -- .*  ")
  list(GET when 0 when)
  string(REGEX REPLACE "^ -- .*  " "" when "${when}")
  execute_process(COMMAND date -u -d "${when}" +%s OUTPUT_VARIABLE RANDLIST_SOURCE_DATE
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-date.cmake.in ${PROJECT_BINARY_DIR}/cpack-date.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-date.cmake)
# The source tarball (package_source): the tree as checked out, without
# builds or the repository.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME randlist-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/out/" "/build/")
include(CPack)
