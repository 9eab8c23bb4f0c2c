# The real DOS program's toolchain (make dos: cmake -S . -B build-dos
# -DCMAKE_TOOLCHAIN_FILE=cmake/dos_toolchain.cmake): g++ generating 386 code
# for real mode (-m16, which needs g++-multilib's 32-bit headers), nasm for
# the start-up, GNU ld with the door's linker script (dos/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(DEMO_DOS_PROGRAM ON)

find_program(CMAKE_CXX_COMPILER NAMES g++ REQUIRED)
# Nothing to link while CMake tries the compiler: the program's link is ours.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Code generation, measured with GF1PROF (docs/performance.md):
# - -mstringop-strategy=libcall: g++'s own inline rep movs/stos would address
#   through 16-bit SI/DI (the assembler adds no address-size prefix to string
#   instructions); copies and fills go to platform/dos/string_functions.cpp.
# - -mregparm=3: arguments in registers (the entry points called from
#   start.asm take none).
# - -Os, and -O2 for the scene, where a frame's time goes (dos/CMakeLists.txt):
#   -O2 for all would not fit a .COM.
# The freestanding flags come with the rooms (cmake/rooms.cmake).
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -mstringop-strategy=libcall -mregparm=3 -fno-pic -fno-asynchronous-unwind-tables \
-fno-stack-protector -fno-threadsafe-statics -fcf-protection=none -nostdlib -ffunction-sections -fdata-sections -Os")
