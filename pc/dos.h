// DOS's memory services over conventional memory: a chain of blocks, each
// behind a one-paragraph memory control block ('M' with more behind it, 'Z'
// for the last; owner 0 = free; size in paragraphs, header not counted).
#pragma once

#include <cstdint>
#include <optional>

#include "pc/memory.h"

namespace pc {

// DOS and its buffers sit below this paragraph; the chain starts here.
constexpr uint16_t dos_first_mcb_paragraph = 0x0700;
constexpr uint16_t program_prefix_paragraphs = 16;  // 256 bytes

enum class DosError : uint16_t { none = 0, insufficient_memory = 8, invalid_block = 9 };

struct DosResult {
  bool ok = false;
  uint16_t ax = 0;  // the new block, or the error code
  uint16_t bx = 0;  // after a failure: the largest size that was available
};

class Dos {
 public:
  explicit Dos(Memory& memory);

  // Program load: the program's block holds all free conventional memory,
  // beginning with its prefix; the prefix's paragraph is returned.
  uint16_t load_program();
  uint16_t program_prefix() const { return psp_; }

  DosResult allocate(uint16_t paragraphs);         // AH = 48h, first fit
  DosResult free(uint16_t block);                  // AH = 49h
  DosResult resize(uint16_t block, uint16_t paragraphs);  // AH = 4Ah
  void terminate(uint8_t return_code);             // AH = 4Ch

  bool terminated() const { return return_code_.has_value(); }
  std::optional<uint8_t> return_code() const { return return_code_; }

  // The chain as it stands, for inspection: calls fn(mcb, type, owner, size).
  template <typename Fn>
  void for_each_block(Fn fn) const {
    uint16_t mcb = dos_first_mcb_paragraph;
    for (;;) {
      const uint8_t type = memory_.read8(linear(mcb));
      fn(mcb, type, owner(mcb), size(mcb));
      if (type != 'M') return;
      mcb = static_cast<uint16_t>(mcb + 1 + size(mcb));
    }
  }

 private:
  static uint32_t linear(uint16_t paragraph) { return static_cast<uint32_t>(paragraph) << 4; }
  uint8_t type(uint16_t mcb) const { return memory_.read8(linear(mcb)); }
  uint16_t owner(uint16_t mcb) const { return memory_.read16(linear(mcb) + 1); }
  uint16_t size(uint16_t mcb) const { return memory_.read16(linear(mcb) + 3); }
  void write_mcb(uint16_t mcb, uint8_t type, uint16_t owner, uint16_t size);
  uint16_t next(uint16_t mcb) const { return static_cast<uint16_t>(mcb + 1 + size(mcb)); }
  // Free blocks that follow `mcb` are joined to it (as DOS does while it searches).
  void merge_free_after(uint16_t mcb);
  bool is_block(uint16_t mcb) const;

  Memory& memory_;
  uint16_t psp_ = 0;
  std::optional<uint8_t> return_code_;
};

}  // namespace pc
