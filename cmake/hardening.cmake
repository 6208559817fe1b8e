# Optimised Linux builds are hardened by default, as Debian's
# hardening=+all builds a package: fortified calls, stack protector and
# stack clash protection, PIE, full RELRO with immediate binding.
option(RANDLIST_HARDEN "Harden the Linux builds of every type but Debug" ON)
if(NOT RANDLIST_HARDEN OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Fortify only where no level is set yet, since redefining another level
# is an error under -Werror, and only where the build optimises, which
# fortification needs.
include(CheckCXXSourceCompiles)
string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_${type}}")
check_cxx_source_compiles([[
#if defined _FORTIFY_SOURCE || !defined __OPTIMIZE__
#error no fortify level to add
#endif
int main() {}
]] RANDLIST_FORTIFY_${type})
unset(CMAKE_REQUIRED_FLAGS)
if(RANDLIST_FORTIFY_${type})
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
