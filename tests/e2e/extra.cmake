# The end-to-end tests run the real program.
add_dependencies(e2e_tests gf1torus)

# A second build of the program alone, carrying tests/e2e/modules/six_channels.mod
# (CARRIED_MODULE), for the test that `gf1torus MODULE` plays a module exactly as
# a build carrying it would. Built once per build folder; the sanitizer
# configurations of `make test` leave it out (DEMO_CARRIED_COMPARISON=OFF)
# and the test then skips itself.
option(DEMO_CARRIED_COMPARISON "Build the demo a second time carrying a test module" ON)
set(comparison_module "${CMAKE_CURRENT_LIST_DIR}/modules/six_channels.mod")
if(DEMO_CARRIED_COMPARISON)
  include(ExternalProject)
  set(comparison_dir "${CMAKE_CURRENT_BINARY_DIR}/carried_comparison")
  # Under make, the inner build shares the outer one's jobs.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(comparison_build "$(MAKE)" -C "${comparison_dir}" gf1torus)
  else()
    set(comparison_build ${CMAKE_COMMAND} --build "${comparison_dir}" --target gf1torus)
  endif()
  ExternalProject_Add(carried_comparison
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${comparison_dir}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}" -DDEMO_TESTS=OFF -DDEMO_BENCHMARKS=OFF
               "-DCARRIED_MODULE=${comparison_module}"
    BUILD_COMMAND ${comparison_build}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    EXCLUDE_FROM_ALL ON)
  add_dependencies(e2e_tests carried_comparison)
  target_compile_definitions(e2e_tests PRIVATE CARRYING_DEMO_BINARY="${comparison_dir}/host/gf1torus")
endif()
target_compile_definitions(e2e_tests PRIVATE COMPARISON_MODULE="${comparison_module}")
