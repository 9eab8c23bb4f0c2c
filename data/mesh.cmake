# The scene's committed tables: the sine table and the torus's vertices,
# written by tools/mesh_tables (target mesh_tables_update) and checked against
# it by the scene tests. They need only the scene's declarations; scene/
# links them.
add_library(demo_mesh STATIC
  "${CMAKE_CURRENT_LIST_DIR}/sine_table.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/object_vertices.cpp")
target_link_libraries(demo_mesh PRIVATE demo_system_options)
