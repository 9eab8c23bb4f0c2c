// The C++ text of the committed tables data/sine_table.cpp and
// data/object_vertices.cpp, written from the rules with their overrides.
#pragma once

#include <string>

namespace mesh {

std::string sine_table_source();
std::string object_vertices_source();

}  // namespace mesh
