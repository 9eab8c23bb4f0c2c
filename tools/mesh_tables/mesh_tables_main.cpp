// mesh_tables DATA_FOLDER
// Writes the scene's committed tables, sine_table.cpp and object_vertices.cpp,
// into DATA_FOLDER.
#include <cstdio>
#include <string>

#include "tools/mesh_tables/table_source.h"

namespace {

// Binary mode keeps the newlines exactly as they are in the text. The file is closed even after a
// short write, and the result of fclose counts too, because buffered bytes may reach the disk only
// there.
bool write_file(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mesh_tables DATA_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string sine_path = folder + "/sine_table.cpp";
  const std::string vertices_path = folder + "/object_vertices.cpp";
  // The || stops at the first failure, so the vertices are written only once the sine table is
  // complete.
  if (!write_file(sine_path, mesh::sine_table_source()) ||
      !write_file(vertices_path, mesh::object_vertices_source())) {
    std::fprintf(stderr, "mesh_tables: cannot write into %s\n", folder.c_str());
    return 1;
  }
  std::printf("%s\n%s\n", sine_path.c_str(), vertices_path.c_str());
  return 0;
}
