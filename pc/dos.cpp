/*
 * Keeps the block chain in emulated memory and finds blocks by stepping from one control block to
 * the next until the 'Z'. Callers name a block by the paragraph after its control block, so free()
 * and resize() step back by one. load_program() has to run before allocate(): until then psp_ is
 * 0, which as an owner means free.
 */
#include "pc/dos.h"

#include <algorithm>

namespace pc {

namespace {
constexpr uint8_t mcb_more = 'M';
constexpr uint8_t mcb_last = 'Z';
constexpr uint16_t owner_free = 0;
}  // namespace

Dos::Dos(Memory& memory) : memory_(memory) {
  // One free block spans everything; the 1 taken off is its own control block.
  write_mcb(dos_first_mcb_paragraph, mcb_last, owner_free,
            static_cast<uint16_t>(conventional_end_paragraph - dos_first_mcb_paragraph - 1));
}

void Dos::write_mcb(uint16_t mcb, uint8_t block_type, uint16_t block_owner, uint16_t block_size) {
  memory_.write8(linear(mcb), block_type);
  memory_.write16(linear(mcb) + 1, block_owner);
  memory_.write16(linear(mcb) + 3, block_size);
}

uint16_t Dos::load_program() {
  // DOS gives the program the largest free block; at load that is all of it.
  uint16_t mcb = dos_first_mcb_paragraph;
  // After terminate() the chain may still lie in free pieces; this joins those that follow the
  // first block.
  merge_free_after(mcb);
  psp_ = static_cast<uint16_t>(mcb + 1);
  write_mcb(mcb, type(mcb), psp_, size(mcb));
  // The image itself is host code and data; its paragraphs keep their place.
  // The prefix: INT 20h at offset 0, the first paragraph beyond the program's
  // memory at offset 2.
  const uint32_t prefix = linear(psp_);
  for (uint32_t i = 0; i < program_prefix_paragraphs * 16u; ++i) memory_.write8(prefix + i, 0);
  memory_.write8(prefix, 0xCD);
  memory_.write8(prefix + 1, 0x20);
  memory_.write16(prefix + 2, next(mcb));
  return psp_;
}

void Dos::merge_free_after(uint16_t mcb) {
  while (type(mcb) == mcb_more) {
    const uint16_t following = next(mcb);
    if (owner(following) != owner_free) return;
    // The swallowed control block adds 1: sizes 10 and 5 become 16. Taking over the follower's
    // type carries a 'Z' forward, which ends the loop.
    write_mcb(mcb, type(following), owner(mcb), static_cast<uint16_t>(size(mcb) + 1 + size(following)));
  }
}

bool Dos::is_block(uint16_t mcb) const {
  bool found = false;
  for_each_block([&](uint16_t m, uint8_t, uint16_t, uint16_t) { found = found || m == mcb; });
  return found;
}

DosResult Dos::allocate(uint16_t paragraphs) {
  uint16_t largest = 0;
  uint16_t mcb = dos_first_mcb_paragraph;
  for (;;) {
    if (owner(mcb) == owner_free) {
      merge_free_after(mcb);
      const uint16_t available = size(mcb);
      if (available >= paragraphs) {
        if (available > paragraphs) {
          const uint16_t rest = static_cast<uint16_t>(mcb + 1 + paragraphs);
          // Written before mcb's own header, whose type may still be the 'Z' that the rest must
          // inherit. With 100 available and 30 asked for, the rest starts at mcb + 31 with size
          // 69.
          write_mcb(rest, type(mcb), owner_free, static_cast<uint16_t>(available - paragraphs - 1));
          write_mcb(mcb, mcb_more, psp_, paragraphs);
        } else {
          write_mcb(mcb, type(mcb), psp_, paragraphs);
        }
        return {true, static_cast<uint16_t>(mcb + 1), 0};
      }
      largest = std::max(largest, available);
    }
    if (type(mcb) != mcb_more) break;
    mcb = next(mcb);
  }
  return {false, static_cast<uint16_t>(DosError::insufficient_memory), largest};
}

DosResult Dos::free(uint16_t block) {
  const uint16_t mcb = static_cast<uint16_t>(block - 1);
  if (!is_block(mcb)) return {false, static_cast<uint16_t>(DosError::invalid_block), 0};
  // Free neighbours are not joined here; a later allocate() or resize() does that when it reaches
  // them.
  write_mcb(mcb, type(mcb), owner_free, size(mcb));
  return {true, 0, 0};
}

DosResult Dos::resize(uint16_t block, uint16_t paragraphs) {
  const uint16_t mcb = static_cast<uint16_t>(block - 1);
  if (!is_block(mcb)) return {false, static_cast<uint16_t>(DosError::invalid_block), 0};
  // Growth may take the free blocks that directly follow; nothing changes
  // unless it succeeds.
  uint32_t available = size(mcb);
  uint8_t last_type = type(mcb);
  uint16_t scan = mcb;
  // Only reads the chain, so a failure leaves it untouched. Size 10 followed by a free 8 makes 19
  // available.
  while (last_type == mcb_more && available < paragraphs) {
    const uint16_t following = next(scan);
    if (owner(following) != owner_free) break;
    available += 1u + size(following);
    last_type = type(following);
    scan = following;
  }
  if (available < paragraphs) {
    return {false, static_cast<uint16_t>(DosError::insufficient_memory), static_cast<uint16_t>(available)};
  }
  // The joined block is written whole first, so that type(mcb) below is already the type of the
  // last block taken in. Shrinking skips the loop above and uses the same split.
  write_mcb(mcb, last_type, owner(mcb), static_cast<uint16_t>(available));
  if (available > paragraphs) {
    const uint16_t rest = static_cast<uint16_t>(mcb + 1 + paragraphs);
    write_mcb(rest, type(mcb), owner_free, static_cast<uint16_t>(available - paragraphs - 1));
    write_mcb(mcb, mcb_more, owner(mcb), paragraphs);
  }
  return {true, block, 0};
}

void Dos::terminate(uint8_t return_code) {
  uint16_t mcb = dos_first_mcb_paragraph;
  for (;;) {
    // The program's own block goes too, as load_program() made psp_ its owner.
    if (owner(mcb) == psp_) write_mcb(mcb, type(mcb), owner_free, size(mcb));
    if (type(mcb) != mcb_more) break;
    mcb = next(mcb);
  }
  return_code_ = return_code;
}

}  // namespace pc
