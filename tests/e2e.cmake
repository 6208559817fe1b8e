# Every end-to-end test, once: its name, the platforms it runs on, and
# e2e.py's arguments after --platform. In them RANDLIST and FIND stand for
# randlist and randlist-find as the platform runs them, DOSBOX for
# tests/dosbox.py, COM for randlist.com and LAUNCHER for the tests' DOS
# launcher. Before this, the platform's file sets RANDLIST_E2E_PLATFORM
# (linux, wine or dos), RANDLIST_E2E_TAGS (the platform, and "plain" for
# a Linux build without sanitizers), the programs' commands, and what its
# tests need beyond e2e_env.
function(e2e name platforms)
  set(runs OFF)
  foreach(p IN LISTS platforms)
    if(p IN_LIST RANDLIST_E2E_TAGS)
      set(runs ON)
    endif()
  endforeach()
  if(NOT runs)
    return()
  endif()
  set(args)
  foreach(a IN LISTS ARGN)
    if(a STREQUAL "RANDLIST")
      list(APPEND args ${RANDLIST_E2E_RANDLIST})
    elseif(a STREQUAL "FIND")
      list(APPEND args ${RANDLIST_E2E_FIND})
    elseif(a STREQUAL "DOSBOX")
      list(APPEND args ${dosbox})
    elseif(a STREQUAL "COM")
      list(APPEND args ${RANDLIST_COM})
    elseif(a STREQUAL "LAUNCHER")
      list(APPEND args ${LAUNCHER_COM})
    else()
      list(APPEND args ${a})
    endif()
  endforeach()
  add_test(NAME e2e.${name} COMMAND ${e2e} --platform ${RANDLIST_E2E_PLATFORM} ${args})
  set(env ${e2e_env} ${RANDLIST_E2E_ENV})
  set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "${env}"
    SKIP_RETURN_CODE 77 ${RANDLIST_E2E_PROPERTIES})
endfunction()

# randlist.
e2e(clock linux clock -- RANDLIST)
e2e(inputs linux inputs -- RANDLIST)
e2e(format "linux;wine;dos" format -- RANDLIST)
e2e(write_errors "linux;wine" write_errors -- RANDLIST)
e2e(disk_part_full "linux;wine" disk_part_full -- RANDLIST)
e2e(host_list wine host_list -- RANDLIST)
e2e(set_clock dos set_clock -- RANDLIST)
e2e(disk_full dos disk_full -- DOSBOX --disk-full COM)
e2e(dos_launch dos dos_launch -- DOSBOX --launch LAUNCHER COM)

# randlist-find. A failed write is 1 for the list, as randlist has it, 2
# for the rest.
e2e(find "linux;wine" find -- FIND)
e2e(find_list "linux;wine" find_list -- FIND -- RANDLIST)
e2e(find_input "linux;wine" find_input -- FIND)
e2e(find_csv "linux;wine" find_csv -- FIND)
e2e(find_when "linux;wine" find_when -- FIND)
e2e(find_sheet_rows linux find_sheet_rows -- FIND)
e2e(find_batches "linux;wine" find_batches -- FIND)
e2e(find_write_errors.list "linux;wine" write_errors -- FIND -l 0)
e2e(find_disk_part_full "linux;wine" disk_part_full -- FIND -l 0)
e2e(find_write_errors.search "linux;wine" --status 2 write_errors -- FIND -b 0 2FYPZPDTACLK)
e2e(find_write_errors.overlap "linux;wine" --status 2 write_errors -- FIND -o 23912)
e2e(find_write_errors.help "linux;wine" --status 2 write_errors -- FIND -h)
e2e(find_write_errors.version "linux;wine" --status 2 write_errors -- FIND -V)
e2e(find_limits plain find_limits -- FIND)

if(TEST e2e.dos_launch)
  set_tests_properties(e2e.dos_launch PROPERTIES TIMEOUT 60)
endif()
