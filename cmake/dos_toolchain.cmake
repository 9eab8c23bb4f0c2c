# Is the DOS program's toolchain here? g++ with -m16 (it needs g++-multilib for
# its 32-bit headers), nasm, ld and objcopy. Sets DEMO_DOS_TOOLCHAIN_FOUND.
find_program(DOS_CXX NAMES g++)
find_program(DOS_NASM NAMES nasm)
find_program(DOS_LD NAMES ld)
find_program(DOS_OBJCOPY NAMES objcopy)
find_program(DOS_NM NAMES nm)
find_program(DOS_READELF NAMES readelf)
set(DEMO_DOS_TOOLCHAIN_FOUND OFF)
if(DOS_CXX AND DOS_NASM AND DOS_LD AND DOS_OBJCOPY AND DOS_NM AND DOS_READELF)
  set(probe "${CMAKE_BINARY_DIR}/CMakeFiles/dos_toolchain_probe.cpp")
  file(WRITE "${probe}" "#include <cstdint>\n#include <array>\nstd::array<uint8_t, 2> a;\n")
  execute_process(COMMAND "${DOS_CXX}" -m16 -march=i386 -ffreestanding -std=c++20 -fsyntax-only "${probe}"
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(DEMO_DOS_TOOLCHAIN_FOUND ON)
  endif()
endif()
