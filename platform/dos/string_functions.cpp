// The three string functions the compiler calls for copies, clears and
// compares. ES = DS always, so the string instructions work on flat pointers
// (32-bit offsets, hence the address-size prefix).
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t bytes) {
  void* result = destination;
  asm volatile("addr32 rep movsb" : "+D"(destination), "+S"(source), "+c"(bytes) : : "memory");
  return result;
}

void* memset(void* destination, int value, size_t bytes) {
  void* result = destination;
  asm volatile("addr32 rep stosb" : "+D"(destination), "+c"(bytes) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(a);
  const auto* q = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < bytes; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

}
