# Cross build for the web: the page, randlist.html, with Debian's
# Emscripten, without threads (a page opened from a file cannot share
# memory between workers) and without exceptions (Emscripten's default).
set(RANDLIST_WEB ON)
set(RANDLIST_THREADS OFF CACHE BOOL "" FORCE)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# WebAssembly's vectors for the pass: every current Chromium and Firefox
# has them, and an engine without them rejects the module whole.
set(CMAKE_CXX_FLAGS_INIT "-msimd128")
