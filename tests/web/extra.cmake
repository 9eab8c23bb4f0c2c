# The browser build's tests, present when this build is given a configured
# browser build (make web does it: -DDEMO_WEB_DIR=build-web). They run the
# page's module in node and the served page in headless chromium, both of
# which scripts/install-deps --test installs; a missing one stops the
# configuration instead of skipping the tests.
set(DEMO_WEB_DIR "" CACHE PATH "A browser build (make web) whose site the web tests run")
if(DEMO_WEB_DIR)
  find_program(DEMO_NODE node REQUIRED)
  find_program(DEMO_CHROMIUM NAMES chromium chromium-browser REQUIRED)
  add_executable(web_tests ${CMAKE_CURRENT_LIST_DIR}/web_test.cpp ${CMAKE_CURRENT_LIST_DIR}/module_inputs_test.cpp)
  target_link_libraries(web_tests PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(web_tests PRIVATE
    DEMO_BINARY="$<TARGET_FILE:demo>"
    DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    WEB_SITE_DIR="${DEMO_WEB_DIR}/site"
    WEB_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}"
    NODE_PROGRAM="${DEMO_NODE}"
    CHROMIUM_PROGRAM="${DEMO_CHROMIUM}")
  add_dependencies(web_tests demo)
  gtest_discover_tests(web_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS web)
endif()
