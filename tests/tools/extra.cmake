# The tools tests run the song builder and test its library directly.
if(TARGET tools_tests)
  add_dependencies(tools_tests song_builder)
  target_link_libraries(tools_tests PRIVATE song_tool)
  target_compile_definitions(tools_tests PRIVATE SONG_BUILDER="$<TARGET_FILE:song_builder>")
endif()
