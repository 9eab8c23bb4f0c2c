# The DOS program in QEMU and its link checks, present when this build is
# given a DOS build with its test builds (make test does it:
# -DDEMO_DOS_DIR=build-dos, configured with -DDEMO_DOS_TESTS=ON), as the web
# tests are given a browser build.
set(DEMO_DOS_DIR "" CACHE PATH "A DOS build (make dos, with DEMO_DOS_TESTS) whose programs the DOS tests run")
if(NOT DEMO_DOS_DIR)
  return()
endif()
set(dos_tests_dir "${DEMO_DOS_DIR}/tests")
if(NOT EXISTS "${dos_tests_dir}/dos_tests.cmake")
  message(FATAL_ERROR "DEMO_DOS_DIR ${DEMO_DOS_DIR} holds no DOS build with its test builds (-DDEMO_DOS_TESTS=ON)")
endif()
find_program(QEMU_I386 qemu-system-i386 REQUIRED)
find_program(DOS_NM nm REQUIRED)

# dos_link_check(<file> <elf> <binary> <module bytes> <shipped>), called by
# the DOS build's list of its programs.
function(dos_link_check file elf binary module_bytes shipped)
  add_test(NAME dos_link_layout_${file}
           COMMAND "${CMAKE_COMMAND}" -DCHECK=layout ${DOS_LINK_TOOLS} "-DELF=${elf}" "-DBINARY=${binary}"
                   -DMODULE_BYTES=${module_bytes} -DSHIPPED=${shipped} -P "${PROJECT_SOURCE_DIR}/dos/link_checks.cmake")
  set_tests_properties(dos_link_layout_${file} PROPERTIES LABELS dos)
endfunction()
include("${dos_tests_dir}/dos_tests.cmake")
# The rooms of the shipped program need nothing the DOS door and host lack.
add_test(NAME dos_link_symbols
         COMMAND "${CMAKE_COMMAND}" ${DOS_LINK_TOOLS} "-DOBJECTS=${DOS_ROOM_OBJECTS}" "-DPROVIDERS=${DOS_DOOR_OBJECTS}"
                 "-DLINKED=${CMAKE_CURRENT_BINARY_DIR}/dos_link_symbols/rooms.o"
                 -P "${PROJECT_SOURCE_DIR}/cmake/check_room_symbols.cmake")
set_tests_properties(dos_link_symbols PROPERTIES LABELS dos)

file(GLOB dos_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(dos_tests ${dos_test_sources})
# The host's notices are compared with the text its composer makes
# (tests/dos_host/).
target_link_libraries(dos_tests PRIVATE test_support dos_host_text GTest::gtest_main)
# The release's test makes the archives from this DOS build and the page's
# build (-DDEMO_WEB_DIR; without one it skips).
target_compile_definitions(dos_tests PRIVATE QEMU_BINARY="${QEMU_I386}" CMAKE_PROGRAM="${CMAKE_COMMAND}"
                                            DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DEMO_WEB_DIR="${DEMO_WEB_DIR}"
                                            VERSION="${PROJECT_VERSION}")
target_include_directories(dos_tests PRIVATE "${dos_tests_dir}")
# The emulated PC's captures the program's runs are compared with.
add_dependencies(dos_tests gf1torus)
gtest_discover_tests(dos_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS dos)
