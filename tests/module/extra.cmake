# The module tests compare the image with the file it was made from.
if(TARGET module_tests)
  target_compile_definitions(module_tests PRIVATE CARRIED_MODULE_FILE="${carried_module}")
endif()

# The configure step refuses a module the 16-bit image cannot hold, and takes
# one of exactly 65,535 bytes.
set(module_size_dir "${CMAKE_CURRENT_BINARY_DIR}/module_size")
string(REPEAT "0" 65535 largest_module)
file(WRITE "${module_size_dir}/largest.mod" "${largest_module}")
file(WRITE "${module_size_dir}/too_large.mod" "${largest_module}0")
foreach(case largest too_large)
  add_test(NAME module_configure_${case}
           COMMAND "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}" -B "${module_size_dir}/${case}"
                   "-DCARRIED_MODULE=${module_size_dir}/${case}.mod" -DDEMO_TESTS=OFF -DDEMO_BENCHMARKS=OFF)
  set_tests_properties(module_configure_${case} PROPERTIES LABELS module)
endforeach()
set_tests_properties(module_configure_too_large PROPERTIES
  PASS_REGULAR_EXPRESSION "is 65536 bytes; the program can carry a module of at most 65535 bytes")
