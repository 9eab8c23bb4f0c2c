# The fuzz targets: module_file_fuzzer (the host's module-file checks on raw
# bytes), module_loader_fuzzer (start-up's loading and sample upload) and
# module_playback_fuzzer (start-up, playback and timer_stop), and
# dos_text_fuzzer (the DOS program's command tail, ULTRASND and its notices).
# Their entries
# (module_input.cpp) are what every build replays the committed inputs
# through (fuzz_tests, label "fuzz"); a clang build configured with
# DEMO_FUZZER=ON adds the libFuzzer programs. scripts/fuzz configures that
# build (65,535-byte image, ASan and UBSan) and runs them.
option(DEMO_FUZZER "Build the libFuzzer targets (clang only)" OFF)

set(fuzz_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(fuzz_module_input STATIC "${fuzz_dir}/module_input.cpp")
target_link_libraries(fuzz_module_input PUBLIC test_support)

# The DOS program's own parsing of outside text (dos_text_fuzzer), on the
# natively built dos/ parsers; its inputs are dos_text_corpus/.
add_library(fuzz_dos_text_input STATIC "${fuzz_dir}/dos_text_input.cpp")
target_link_libraries(fuzz_dos_text_input PUBLIC dos_host_text)

add_executable(fuzz_tests "${fuzz_dir}/corpus_replay_test.cpp" "${fuzz_dir}/dos_text_replay_test.cpp")
target_link_libraries(fuzz_tests PRIVATE fuzz_module_input fuzz_dos_text_input GTest::gtest_main)
target_compile_definitions(fuzz_tests PRIVATE FUZZ_INPUT_DIR="${fuzz_dir}")
# Found when the tests run: the folders gain inputs without a rebuild.
gtest_discover_tests(fuzz_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES LABELS fuzz)

# Writes the seed corpus (run by hand: fuzz_seed_corpus tests/fuzz/corpus).
add_executable(fuzz_seed_corpus "${fuzz_dir}/make_seed_corpus.cpp")
target_compile_definitions(fuzz_seed_corpus PRIVATE DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

if(DEMO_FUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DEMO_FUZZER needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  foreach(what module_file module_loader module_playback dos_text)
    add_executable(${what}_fuzzer "${fuzz_dir}/${what}_fuzzer.cpp")
    target_link_libraries(${what}_fuzzer PRIVATE fuzz_module_input fuzz_dos_text_input)
    target_compile_options(${what}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${what}_fuzzer PRIVATE -fsanitize=fuzzer)
  endforeach()
  # The machine, the door and the harness would spend most of each run in
  # comparison and indirect-call tracing (every port access passes through
  # all three); they keep their edge coverage and their sanitizers, and the
  # system's rooms and the host's module-file checks get all of it.
  # UBSan's object-size check keeps clang 14 from inlining even the
  # one-line accessors there; AddressSanitizer sees every access outside
  # an object anyway.
  set(machine_side_options -fno-sanitize-coverage=trace-cmp,indirect-calls -fno-sanitize=object-size)
  foreach(machine_side demo_pc demo_gf1 demo_platform_emulated demo_host_shared demo_host_window demo_host_capture
                       test_support fuzz_module_input)
    target_compile_options(${machine_side} PRIVATE ${machine_side_options})
  endforeach()
endif()
