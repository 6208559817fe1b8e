# Cross build for 64-bit Windows with MinGW-w64; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour: GoogleTest needs its threads. Linking statically leaves
# the executables needing only DLLs that Windows ships.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian keeps the 64-bit loader off PATH. The prefix lives in the build
# tree, quiet and without the components the tests do not need.
find_program(RANDLIST_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(RANDLIST_WINESERVER wineserver64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(RANDLIST_WINE)
  set(RANDLIST_WINE_ENV
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${RANDLIST_WINE_ENV} ${RANDLIST_WINE})
endif()
