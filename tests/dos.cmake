# Tests of the DOS build, each run of randlist.com a DOSBox session that
# dosbox.py starts. GoogleTest does not run on DOS: the host builds run
# the unit tests of the same source.
if(NOT RANDLIST_DOSBOX)
  message(FATAL_ERROR "DOSBox not found: install the Debian package dosbox")
endif()
foreach(tool mkfs.fat mcopy)
  find_program(RANDLIST_${tool} ${tool} PATHS /usr/sbin /sbin)
  if(NOT RANDLIST_${tool})
    message(FATAL_ERROR "${tool} not found: install the Debian packages dosfstools and mtools")
  endif()
endforeach()

include(host.cmake)

set(dosbox ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/dosbox.py)
set(run ${dosbox} ${RANDLIST_COM})
add_test(NAME e2e.format COMMAND ${e2e} --crlf format -- ${run})
add_test(NAME e2e.set_clock COMMAND ${e2e} --crlf set_clock -- ${run})
add_test(NAME e2e.disk_full COMMAND ${e2e} --crlf disk_full -- ${dosbox} --disk-full ${RANDLIST_COM})
# randlist.com as another program starts it, seen from inside DOS.
add_executable(dos_launcher dos_launcher.cpp)
target_link_libraries(dos_launcher PRIVATE randlist_warnings)
target_compile_features(dos_launcher PRIVATE cxx_std_17)
dos_image(dos_launcher LAUNCHER_COM)
add_test(NAME e2e.dos_launch COMMAND ${e2e} --crlf dos_launch
  -- ${dosbox} --launch ${LAUNCHER_COM} ${RANDLIST_COM})
set_tests_properties(e2e.dos_launch PROPERTIES TIMEOUT 60)
set_tests_properties(e2e.format e2e.set_clock e2e.disk_full e2e.dos_launch PROPERTIES
  ENVIRONMENT "${e2e_env};RANDLIST_HOST=${CMAKE_BINARY_DIR}/native/randlist;RANDLIST_DOSBOX_HOME=${CMAKE_BINARY_DIR}/dosbox"
  SKIP_RETURN_CODE 77)
