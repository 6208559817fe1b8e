# Tests of the Windows build, run under Wine. A persistent wineserver, booted
# once, keeps each run quick and stops Wine's helpers from holding the
# tests' output open; the cleanup stops it.
if(NOT RANDLIST_WINE OR NOT RANDLIST_WINESERVER)
  message(FATAL_ERROR "Wine not found: install the Debian package wine64")
endif()

# The server and the helpers that boot starts outlive the test: their
# output goes to a log so that they do not hold the test's pipes open.
add_test(NAME wine.start COMMAND env ${RANDLIST_WINE_ENV} sh -c
  "mkdir -p \"$WINEPREFIX\" && exec >\"$WINEPREFIX.log\" 2>&1 </dev/null && \"$0\" -p && \"$1\" wineboot --init"
  ${RANDLIST_WINESERVER} ${RANDLIST_WINE})
add_test(NAME wine.stop COMMAND env ${RANDLIST_WINE_ENV} ${RANDLIST_WINESERVER} -k)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

include(host.cmake)

set(RANDLIST_E2E_PLATFORM wine)
set(RANDLIST_E2E_TAGS wine)
set(RANDLIST_E2E_RANDLIST ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:randlist>)
set(RANDLIST_E2E_FIND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:randlist-find>)
# Wine takes the command line's bytes in the Unix locale's encoding.
set(RANDLIST_E2E_ENV "RANDLIST_HOST=${CMAKE_BINARY_DIR}/native/randlist;LANG=C.UTF-8")
set(RANDLIST_E2E_PROPERTIES FIXTURES_REQUIRED wine)
set_tests_properties(random_test list_test find_test timestamp_test platform_test PROPERTIES FIXTURES_REQUIRED wine)

# randlist.dll as a Windows program's C uses it.
if(TARGET librandlist)
  add_test(NAME library.dll COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/library_test.py --windows
    ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/include ${CMAKE_C_COMPILER} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(library.dll PROPERTIES FIXTURES_REQUIRED wine)
endif()
