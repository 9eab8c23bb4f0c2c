// 8.8 fixed-point multiplication, the scene's only multiplication.
#pragma once

#include <cstdint>

// Bits 8 to 23 of the exact signed 32-bit product: floor(p * q / 256) modulo
// 65,536, so the result rounds towards minus infinity (fx_mul(-1, 1) = -1).
inline int16_t fx_mul(int16_t p, int16_t q) {
  const int32_t product = static_cast<int32_t>(p) * q;
  return static_cast<int16_t>(product >> 8);
}
