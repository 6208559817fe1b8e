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

set(run ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:randlist>)
set(run_find ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:randlist-find>)
add_test(NAME e2e.format COMMAND ${e2e} --crlf format -- ${run})
add_test(NAME e2e.write_errors COMMAND ${e2e} --crlf write_errors "disk full" closed -- ${run})
add_test(NAME e2e.host_list COMMAND ${e2e} --crlf host_list -- ${run})
add_test(NAME e2e.find COMMAND ${e2e} --crlf find -- ${run_find})
add_test(NAME e2e.find_list COMMAND ${e2e} --crlf find_list -- ${run_find} -- ${run})
add_test(NAME e2e.find_input COMMAND ${e2e} --crlf find_input -- ${run_find})
add_test(NAME e2e.find_write_errors.list COMMAND ${e2e} --crlf write_errors "disk full" closed
  -- ${run_find} -l 0)
add_test(NAME e2e.find_write_errors.search COMMAND ${e2e} --crlf --status 2 write_errors "disk full" closed
  -- ${run_find} -b 0 2FYPZPDTACLK)
set_tests_properties(e2e.host_list PROPERTIES ENVIRONMENT
  "${e2e_env};RANDLIST_HOST=${CMAKE_BINARY_DIR}/native/randlist" SKIP_RETURN_CODE 77)

set_tests_properties(random_test list_test find_test timestamp_test e2e.format e2e.write_errors
  e2e.host_list e2e.find e2e.find_list e2e.find_input e2e.find_write_errors.list
  e2e.find_write_errors.search PROPERTIES FIXTURES_REQUIRED wine)
