# librandlist: the finder for C and C++ programs (include/randlist.h), a
# shared library that exports its randlist_* functions alone, with its
# pkg-config file, CMake package and manual.
add_library(librandlist SHARED src/randlist_c.cpp)
set_target_properties(librandlist PROPERTIES OUTPUT_NAME randlist EXPORT_NAME randlist VERSION ${PROJECT_VERSION}.0
  SOVERSION 1 CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set_target_properties(randlist_core randlist_find_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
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
add_library(librandlist_static STATIC src/randlist_c.cpp $<TARGET_OBJECTS:randlist_find_objects>
  src/random.cpp src/list.cpp src/output.cpp src/diag.cpp)
set_target_properties(librandlist_static PROPERTIES OUTPUT_NAME randlist EXPORT_NAME randlist_static
  POSITION_INDEPENDENT_CODE ON)
target_include_directories(librandlist_static PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> PRIVATE src)
target_compile_features(librandlist_static PRIVATE cxx_std_17)
target_compile_definitions(librandlist_static INTERFACE RANDLIST_STATIC)
target_link_libraries(librandlist_static PRIVATE $<BUILD_INTERFACE:randlist_warnings>)
if(RANDLIST_THREADS)
  target_link_libraries(librandlist_static PUBLIC Threads::Threads)
else()
  target_compile_definitions(librandlist_static PRIVATE RANDLIST_NO_THREADS)
endif()

install(TARGETS librandlist librandlist_static EXPORT randlist-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/randlist.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT randlist-targets NAMESPACE randlist:: FILE randlist-targets.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/randlist)
include(CMakePackageConfigHelpers)
set(config "include(CMakeFindDependencyMacro)\n")
if(RANDLIST_THREADS)
  string(APPEND config "find_dependency(Threads)\n")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/randlist-config.cmake "${config}include(\${CMAKE_CURRENT_LIST_DIR}/randlist-targets.cmake)\n")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/randlist-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/randlist-config.cmake ${PROJECT_BINARY_DIR}/randlist-config-version.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/randlist)
file(RELATIVE_PATH RANDLIST_PC_UP ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(packaging/randlist.pc.in ${PROJECT_BINARY_DIR}/randlist.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/randlist.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
derived(randlist.3.gz ${PROJECT_SOURCE_DIR}/man/randlist.3 "${RANDLIST_GZIP} -9n < \"$0\" > \"$1\"")
add_custom_target(library_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/randlist.3.gz)
install(FILES ${PROJECT_BINARY_DIR}/randlist.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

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
  set_target_properties(randlist_python PROPERTIES OUTPUT_NAME randlist)
  target_compile_features(randlist_python PRIVATE cxx_std_17)
  target_link_libraries(randlist_python PRIVATE librandlist randlist_warnings)
  set(RANDLIST_PYTHON_DIR lib/python3/dist-packages CACHE STRING "Where the Python module goes, under the prefix")
  install(TARGETS randlist_python LIBRARY DESTINATION ${RANDLIST_PYTHON_DIR})
  install(FILES python/randlist.pyi DESTINATION ${RANDLIST_PYTHON_DIR})
else()
  message(STATUS "pybind11 or Python 3's headers (Debian's pybind11-dev, python3-pybind11, python3-dev) not found: no Python module")
endif()
