# The module fuzzer. Its entry (module_input.cpp) runs one input as the carried
# module: loading, then playback on the emulated card. Every build replays the
# committed inputs through it (fuzz_tests, label "fuzz"); a clang build
# configured with DEMO_FUZZER=ON adds the libFuzzer program module_fuzzer.
# scripts/fuzz configures that build (65,535-byte image, ASan and UBSan) and
# runs it.
option(DEMO_FUZZER "Build the libFuzzer target (clang only)" OFF)

set(fuzz_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(fuzz_module_input STATIC "${fuzz_dir}/module_input.cpp")
target_link_libraries(fuzz_module_input PUBLIC test_support)

add_executable(fuzz_tests "${fuzz_dir}/corpus_replay_test.cpp")
target_link_libraries(fuzz_tests PRIVATE fuzz_module_input GTest::gtest_main)
target_compile_definitions(fuzz_tests PRIVATE FUZZ_INPUT_DIR="${fuzz_dir}")
gtest_discover_tests(fuzz_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS fuzz)

# Writes the seed corpus (run by hand: fuzz_seed_corpus tests/fuzz/corpus).
add_executable(fuzz_seed_corpus "${fuzz_dir}/make_seed_corpus.cpp")
target_compile_definitions(fuzz_seed_corpus PRIVATE DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

if(DEMO_FUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DEMO_FUZZER needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_executable(module_fuzzer "${fuzz_dir}/module_fuzzer.cpp")
  target_link_libraries(module_fuzzer PRIVATE fuzz_module_input)
  target_compile_options(module_fuzzer PRIVATE -fsanitize=fuzzer)
  target_link_options(module_fuzzer PRIVATE -fsanitize=fuzzer)
  # The machine's mixing loops and the door would spend most of each run in
  # comparison tracing; they keep their edge coverage and their sanitizers,
  # and the system's rooms get all of it.
  target_compile_options(demo_pc PRIVATE -fno-sanitize-coverage=trace-cmp)
  target_compile_options(demo_gf1 PRIVATE -fno-sanitize-coverage=trace-cmp)
  target_compile_options(demo_host_shared PRIVATE -fno-sanitize-coverage=trace-cmp)
endif()
