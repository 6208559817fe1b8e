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
# randlist.com as another program starts it, seen from inside DOS.
add_executable(dos_launcher dos_launcher.cpp)
target_link_libraries(dos_launcher PRIVATE randlist_warnings)
target_compile_features(dos_launcher PRIVATE cxx_std_17)
dos_image(dos_launcher LAUNCHER_COM)

set(RANDLIST_E2E_PLATFORM dos)
set(RANDLIST_E2E_TAGS dos)
set(RANDLIST_E2E_RANDLIST ${dosbox} ${RANDLIST_COM})
set(RANDLIST_E2E_ENV "RANDLIST_HOST=${CMAKE_BINARY_DIR}/native/randlist;RANDLIST_DOSBOX_HOME=${CMAKE_BINARY_DIR}/dosbox")
