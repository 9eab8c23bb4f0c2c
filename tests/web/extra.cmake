# The browser build's tests, present when this build is given a configured
# browser build (make web does it: -DDEMO_WEB_DIR=build-web). They run the
# page's module in node and the served page in headless chromium, both of
# which scripts/install-deps --test installs. Node builds the page, so a
# missing one stops the configuration; without chromium the page's tests
# skip and say so, as Firefox's do without Firefox or what it runs under.
set(DEMO_WEB_DIR "" CACHE PATH "A browser build (make web) whose site the web tests run")
if(DEMO_WEB_DIR)
  find_program(DEMO_NODE node REQUIRED)
  find_program(DEMO_CHROMIUM NAMES chromium chromium-browser)
  if(NOT DEMO_CHROMIUM)
    message(WARNING "chromium not found: the page's tests will skip (scripts/install-deps --test)")
    set(DEMO_CHROMIUM chromium)
  endif()
  # Firefox and what it runs under (a real X server, a sound server, xdotool
  # for the window's focus): a missing one skips its tests, with the reason.
  set(firefox_missing "")
  foreach(need firefox-esr Xvfb pulseaudio xdotool)
    string(MAKE_C_IDENTIFIER "DEMO_${need}" variable)
    find_program(${variable} ${need})
    if(NOT ${variable})
      string(APPEND firefox_missing " ${need}")
    endif()
  endforeach()
  add_executable(web_tests ${CMAKE_CURRENT_LIST_DIR}/web_test.cpp ${CMAKE_CURRENT_LIST_DIR}/module_inputs_test.cpp)
  target_link_libraries(web_tests PRIVATE test_support GTest::gtest_main)
  target_compile_definitions(web_tests PRIVATE
    DEMO_BINARY="$<TARGET_FILE:gf1torus>"
    DEMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    WEB_SITE_DIR="${DEMO_WEB_DIR}/site"
    WEB_TEST_DIR="${CMAKE_CURRENT_LIST_DIR}"
    NODE_PROGRAM="${DEMO_NODE}"
    CHROMIUM_PROGRAM="${DEMO_CHROMIUM}"
    FIREFOX_PROGRAM="${DEMO_firefox_esr}"
    FIREFOX_MISSING="${firefox_missing}")
  add_dependencies(web_tests gf1torus)
  # One browser at a time: the tests that count underruns and frame times
  # measure the page's pace, which two browsers side by side would take.
  gtest_discover_tests(web_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS web RESOURCE_LOCK browser)
endif()
