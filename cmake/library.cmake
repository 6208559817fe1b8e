# librandlist: the finder for C and C++ programs (include/randlist.h), a
# shared library that exports its randlist_* functions alone, with its
# pkg-config file, CMake package and manual.
add_library(librandlist SHARED src/randlist_c.cpp src/randlist_answers.cpp)
set_target_properties(librandlist PROPERTIES OUTPUT_NAME randlist EXPORT_NAME randlist VERSION ${PROJECT_VERSION}.0
  SOVERSION 1 CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set_target_properties(randlist_core randlist_find_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Objects compiled for the optimiser that links across files hold their
# code as well (fat), which the archive keeps alone: any linker can use
# it, and the optimiser's part holds the checkout's path, which would make
# two builds' archives differ.
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(randlist_find_objects PRIVATE -ffat-lto-objects)
  set(RANDLIST_FAT ON)
endif()
target_include_directories(librandlist PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(librandlist PRIVATE randlist_find)
target_compile_definitions(librandlist PRIVATE RANDLIST_SHARED_BUILD)
add_library(randlist::randlist ALIAS librandlist)

if(WIN32)
  # randlist.dll, exporting what the header marks, and its import library,
  # for the zip's lib/ and include/: linked with the C++ runtime inside it,
  # as Windows has none to share.
  set_target_properties(librandlist PROPERTIES PREFIX "")
  target_link_options(librandlist PRIVATE -static LINKER:--no-undefined)
  install(TARGETS librandlist RUNTIME DESTINATION lib ARCHIVE DESTINATION lib)
  install(FILES include/randlist.h DESTINATION include)
  return()
endif()

# randlist_* alone, whatever the objects linked in would export.
target_link_options(librandlist PRIVATE LINKER:--version-script=${PROJECT_SOURCE_DIR}/src/randlist.map
  LINKER:--no-undefined)
set_property(TARGET librandlist APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/randlist.map)

# The same as an archive of every object it needs, the finder's compiled
# once for both; the generator's few again, without the programs' own.
add_library(librandlist_static STATIC src/randlist_c.cpp src/randlist_answers.cpp $<TARGET_OBJECTS:randlist_find_objects>
  src/random.cpp src/list.cpp src/output.cpp src/diag.cpp)
set_target_properties(librandlist_static PROPERTIES OUTPUT_NAME randlist EXPORT_NAME randlist_static
  POSITION_INDEPENDENT_CODE ON)
target_include_directories(librandlist_static PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> PRIVATE src)
target_compile_features(librandlist_static PRIVATE cxx_std_17)
if(RANDLIST_FAT)
  target_compile_options(librandlist_static PRIVATE -ffat-lto-objects)
  add_custom_command(TARGET librandlist_static POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --wildcard --remove-section=.gnu.lto_* $<TARGET_FILE:librandlist_static> VERBATIM)
endif()
target_compile_definitions(librandlist_static INTERFACE RANDLIST_STATIC)
target_link_libraries(librandlist_static PRIVATE $<BUILD_INTERFACE:randlist_warnings>)
if(RANDLIST_THREADS)
  target_link_libraries(librandlist_static PUBLIC Threads::Threads)
else()
  target_compile_definitions(librandlist_static PRIVATE RANDLIST_NO_THREADS)
endif()

# The shared library alone for programs that run; the rest for building them.
install(TARGETS librandlist librandlist_static EXPORT randlist-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES include/randlist.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT randlist-targets NAMESPACE randlist:: FILE randlist-targets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/randlist COMPONENT development)
include(CMakePackageConfigHelpers)
set(config "include(CMakeFindDependencyMacro)\n")
if(RANDLIST_THREADS)
  string(APPEND config "find_dependency(Threads)\n")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/randlist-config.cmake "${config}include(\${CMAKE_CURRENT_LIST_DIR}/randlist-targets.cmake)\n")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/randlist-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/randlist-config.cmake ${PROJECT_BINARY_DIR}/randlist-config-version.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/randlist COMPONENT development)
file(RELATIVE_PATH RANDLIST_PC_UP ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(packaging/randlist.pc.in ${PROJECT_BINARY_DIR}/randlist.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/randlist.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
derived(randlist.3.gz ${PROJECT_SOURCE_DIR}/man/randlist.3 "${RANDLIST_GZIP} -9n < \"$0\" > \"$1\"")
install(FILES ${PROJECT_BINARY_DIR}/randlist.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)

# The Python module, on the library, where Debian's pybind11 is found:
# for /usr/bin/python3, which need not be the first python3 on the path.
set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
# Only then: without Python3 found first, pybind11 looks for a python of its own.
if(Python3_Development.Module_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(pybind11_FOUND AND Python3_Development.Module_FOUND)
  pybind11_add_module(randlist_python python/randlist.cpp)
  # The build tree's library found beside the module, by a path that is
  # the same in every checkout, so that two builds give the same module.
  set_target_properties(randlist_python PROPERTIES OUTPUT_NAME randlist BUILD_RPATH_USE_ORIGIN ON)
  target_compile_features(randlist_python PRIVATE cxx_std_17)
  target_link_libraries(randlist_python PRIVATE librandlist randlist_warnings)
  set(RANDLIST_PYTHON_DIR lib/python3/dist-packages CACHE STRING "Where the Python module goes, under the prefix")
  install(TARGETS randlist_python LIBRARY DESTINATION ${RANDLIST_PYTHON_DIR} COMPONENT python)
  install(FILES python/randlist.pyi DESTINATION ${RANDLIST_PYTHON_DIR} COMPONENT python)
else()
  message(STATUS "pybind11 or Python 3's headers (Debian's pybind11-dev, python3-pybind11, python3-dev) not found: no Python module")
endif()

# The Debian packages of the library: each with its copyright and
# changelog; the shared library's with its shlibs and an ldconfig
# trigger of its own, as lintian wants rather than CPack's scripts.
set(packages library librandlist1 development librandlist-dev)
if(TARGET randlist_python)
  list(APPEND packages python python3-randlist)
endif()
while(packages)
  list(POP_FRONT packages component package)
  string(TOUPPER ${component} up)
  set(CPACK_DEBIAN_${up}_PACKAGE_NAME ${package})
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
    COMPONENT ${component})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright COMPONENT ${component})
endwhile()
file(WRITE ${PROJECT_BINARY_DIR}/debian/shlibs "librandlist 1 librandlist1 (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/debian/shlibs;${PROJECT_BINARY_DIR}/debian/triggers")
# Where CPack looks at the files for dpkg-shlibdeps, it also writes scripts
# that call ldconfig: the dependencies are those dpkg-shlibdeps gave.
set(RANDLIST_LIBRARY_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.3.1), libstdc++6 (>= 12)")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${RANDLIST_LIBRARY_DEPENDS}")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# Each package's summary, what the library is, and what the package holds.
set(about [[librandlist tells which list and second a code of randlist's came from,
looked up first in the shop's batches, for C, C++ and Python programs.]])
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "finder of randlist codes for programs, shared library\n${about}
This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "librandlist1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "finder of randlist codes for programs, development files\n${about}
This package holds the header, the static library, the pkg-config file,
the CMake package and the manual.")
# dpkg-shlibdeps knows no package that gives librandlist.so.1 yet: the
# module's dependencies are named here.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "librandlist1 (= ${PROJECT_VERSION}), python3 (>= 3.11), python3 (<< 3.12), ${RANDLIST_LIBRARY_DEPENDS}")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "finder of randlist codes for programs, Python module\n${about}
This package holds the Python module randlist.")
