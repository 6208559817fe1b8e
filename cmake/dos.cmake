# Cross build for DOS: randlist.com, a real-mode .COM program that uses
# 32-bit registers, so it needs a 386 or later. No host header or library
# goes in: the C library parts come from dos/, the rest from the compiler.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(RANDLIST_DOS ON)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -nostdlibinc -nostdinc++ -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-pie -fno-stack-protector \
-ffunction-sections -fdata-sections")
# The compile flags reach the link too, where some mean nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -fuse-ld=bfd -Wl,--build-id=none -Wl,--gc-sections \
-Wl,--no-warn-rwx-segments -Wno-unused-command-line-argument")

# Nothing links without the layer, so the compiler checks build a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# DOSBox runs the tests.
find_program(RANDLIST_DOSBOX dosbox)
