# The scene tests check the committed mesh tables against their generator.
if(TARGET scene_tests)
  target_link_libraries(scene_tests PRIVATE mesh_tables_tool)
endif()
