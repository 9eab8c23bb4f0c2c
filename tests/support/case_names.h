// Readable names for value-parameterized cases, made of the case's fields:
// case_name("reg", hex(0xD3), 20, "voices") is "reg_D3_20_voices". gtest takes
// letters, digits and '_' only; a minus sign becomes "minus".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

namespace test {

struct Hex {
  uint64_t value;
};
inline Hex hex(uint64_t value) { return Hex{value}; }

inline std::string case_name_part(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}
inline std::string case_name_part(const char* text) { return case_name_part(std::string(text)); }
inline std::string case_name_part(Hex h) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(h.value));
  return buffer;
}
inline std::string case_name_part(bool b) { return b ? "yes" : "no"; }
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
std::string case_name_part(T value) {
  const long long v = static_cast<long long>(value);
  return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
}

template <typename First, typename... Rest>
std::string case_name(const First& first, const Rest&... rest) {
  std::string name = case_name_part(first);
  ((name += "_" + case_name_part(rest)), ...);
  return name;
}

}  // namespace test
