# The DOS program's host parts that are pure functions of their text (the
# ULTRASND variable, the command tail, the card notices), built natively:
# their table tests, and a target a fuzzer can take them from.
add_library(dos_host_text STATIC ${PROJECT_SOURCE_DIR}/dos/ultrasnd.cpp ${PROJECT_SOURCE_DIR}/dos/command_tail.cpp
                                 ${PROJECT_SOURCE_DIR}/dos/card_notice.cpp)
target_include_directories(dos_host_text PUBLIC ${PROJECT_SOURCE_DIR})
file(GLOB dos_host_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(dos_host_tests ${dos_host_test_sources})
target_link_libraries(dos_host_tests PRIVATE dos_host_text GTest::gtest_main)
gtest_discover_tests(dos_host_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS dos_host)
