// A module file the user gives (gf1torus MODULE, or a file dropped on the window),
// checked before anything else happens. The loader would take any bytes; the
// host refuses what no module layout explains, so that a wrong file ends at
// once with its reason instead of playing noise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ModuleFile {
  std::vector<uint8_t> bytes;
  std::string title;  // the module's own title, else the file's name
};

// The file's bytes, or nothing with a one-line reason in `error` (which names
// the file): it cannot be read; it is larger than the image's 16-bit size;
// it is an S3M, XM or IT file, or has a tag of more than 8 channels; it is
// shorter than its header, patterns and samples need; it has no tag its 31
// samples are known by and its 15-sample reading is implausible.
std::optional<ModuleFile> read_module_file(const std::string& path, std::string& error);

// The title a module gives itself (its first 20 bytes, printable), or empty.
std::string module_title(const uint8_t* bytes, size_t size);

// The same checks on bytes already read; empty when they pass, else the
// reason (without the file's name).
std::string module_refusal(const std::vector<uint8_t>& bytes);

}  // namespace host
