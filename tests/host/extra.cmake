# The install test installs this build folder into a temporary prefix.
target_compile_definitions(host_tests PRIVATE DEMO_BUILD_DIR="${CMAKE_BINARY_DIR}")
if(TARGET man_page)
  add_dependencies(host_tests man_page)
  target_compile_definitions(host_tests PRIVATE DEMO_HAS_MAN_PAGE=1)
endif()
