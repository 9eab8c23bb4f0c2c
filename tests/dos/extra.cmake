# The boot disk's own test programs and the tests that run them, and the DOS
# program, in QEMU. Only in builds with DEMO_DOS (not the sanitizer ones).
if(NOT DEMO_DOS)
  return()
endif()
find_program(QEMU_I386 qemu-system-i386)
if(NOT QEMU_I386)
  message(WARNING "qemu-system-i386 not found: the DOS tests are left out (scripts/install-deps --dos)")
  return()
endif()

set(dos_test_dir ${CMAKE_CURRENT_BINARY_DIR}/dos)
file(MAKE_DIRECTORY ${dos_test_dir})
set(dos_test_images)
foreach(program memory.com ret.com hang.com keywait.com toobig.com bigexe.exe)
  get_filename_component(stem ${program} NAME_WE)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/dos/programs/${stem}.asm)
  add_custom_command(OUTPUT ${dos_test_dir}/${program}
    COMMAND ${NASM_EXECUTABLE} -f bin -I ${CMAKE_CURRENT_SOURCE_DIR}/dos/programs/ -o ${dos_test_dir}/${program} ${source}
    DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/dos/programs/report.inc
    VERBATIM)
  dos_boot_image(dos_test_${stem}_img PROGRAM ${dos_test_dir}/${program} IMAGE ${dos_test_dir}/${stem}.img)
  list(APPEND dos_test_images dos_test_${stem}_img)
endforeach()

# The DOS program's test builds (platform/dos lists them in DOS_PROGRAMS and
# dos_programs.h), each on its own boot disk.
set(dos_program_images)
foreach(program ${DOS_PROGRAMS})
  get_filename_component(stem ${program} NAME_WE)
  dos_boot_image(dos_test_${stem}_IMG PROGRAM ${program} IMAGE ${dos_test_dir}/${stem}.IMG DEPENDS dos_programs)
  list(APPEND dos_test_images dos_test_${stem}_IMG)
endforeach()

file(GLOB dos_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dos/*.cpp)
add_executable(dos_tests ${dos_test_sources})
target_link_libraries(dos_tests PRIVATE test_support GTest::gtest_main)
target_compile_definitions(dos_tests PRIVATE DOS_TEST_IMAGES="${dos_test_dir}" QEMU_BINARY="${QEMU_I386}")
target_include_directories(dos_tests PRIVATE ${CMAKE_BINARY_DIR}/dos)
# The emulated PC's captures the program's runs are compared with.
add_dependencies(dos_tests ${dos_test_images} demo)
gtest_discover_tests(dos_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS dos)
