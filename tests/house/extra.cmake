# Each scratch card file breaks one house rule; the rules' check must refuse
# it, naming what it found. main's rooms pass the same check at every build.
if(TARGET house_rules)
  set(scratch_cases
      "includes_pc_clock|pc/clock.h: No such file"
      "uses_std_vector|operator new"
      "calls_new|operator new"
      "calls_malloc|malloc"
      "throws|error: exception handling disabled")
  foreach(scratch_case ${scratch_cases})
    string(REPLACE "|" ";" scratch_case "${scratch_case}")
    list(GET scratch_case 0 name)
    list(GET scratch_case 1 reason)
    add_test(NAME house_rules.refuses_a_card_file_that_${name}
             COMMAND "${CMAKE_COMMAND}" ${house_rules_tools}
                     "-DFLAGS=${house_rules_flags}" "-DINCLUDES=${house_rules_include_dirs}"
                     "-DSOURCE=${CMAKE_CURRENT_LIST_DIR}/scratch/card_${name}.cpp"
                     "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/house_scratch/${name}"
                     -P "${PROJECT_SOURCE_DIR}/cmake/check_scratch_room.cmake")
    set_tests_properties(house_rules.refuses_a_card_file_that_${name} PROPERTIES
                         PASS_REGULAR_EXPRESSION "refused.*${reason}" LABELS house)
  endforeach()
endif()
# The include graph's test reads the rooms from the build's one list.
if(TARGET house_tests)
  string(REPLACE ";" "," rooms "${DEMO_SYSTEM_ROOMS}")
  target_compile_definitions(house_tests PRIVATE SYSTEM_ROOMS="${rooms}")
endif()
