# The scene's committed tables: the sine table and the torus's vertices,
# written by tools/mesh_tables (target mesh_tables_update) and checked against
# it by the scene tests. They need only the scene's declarations; scene/
# links them.
demo_record(mesh "${CMAKE_CURRENT_LIST_DIR}/sine_table.cpp" "${CMAKE_CURRENT_LIST_DIR}/object_vertices.cpp")
