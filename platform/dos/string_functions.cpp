// The three string functions the compiler calls for copies, clears and
// compares. ES = DS always, so the string instructions work on flat pointers
// (32-bit offsets, hence the address-size prefix). Copies and fills move four
// bytes per step (rep movsd / rep stosd: a quarter of the steps of a byte
// move, which is what a 386 or 486 and DOSBox charge for), then the last one
// to three bytes.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t bytes) {
  void* result = destination;
  size_t dwords = bytes >> 2;
  size_t rest = bytes & 3;
  asm volatile("addr32 rep movsl\n\tmovl %[rest], %%ecx\n\taddr32 rep movsb"
               : "+D"(destination), "+S"(source), "+c"(dwords)
               : [rest] "rm"(rest)
               : "memory");
  return result;
}

void* memset(void* destination, int value, size_t bytes) {
  void* result = destination;
  const uint32_t pattern = 0x01010101u * static_cast<uint8_t>(value);
  size_t dwords = bytes >> 2;
  size_t rest = bytes & 3;
  asm volatile("addr32 rep stosl\n\tmovl %[rest], %%ecx\n\taddr32 rep stosb"
               : "+D"(destination), "+c"(dwords)
               : "a"(pattern), [rest] "rm"(rest)
               : "memory");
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
