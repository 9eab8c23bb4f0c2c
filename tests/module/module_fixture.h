// The loader's tests run on the real emulated PC with its UltraSound, brought
// to where start-up stands before load_module: memory laid out, the card's
// port set and the card initialised. A test may put a module of its own into the program's module
// image; the carried module is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "card/card_control.h"
#include "host/shared/program_load.h"
#include "card/gus.h"
#include "module/module_image.h"
#include "module/module_loader.h"
#include "module/sample_upload.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace test {

// The module image as the program's data holds it, taken before any test
// writes to it.
inline const ModuleImage& carried_image() {
  static const ModuleImage pristine = module_image;
  return pristine;
}

// A door that also notes every DOS allocation and release the loader asks
// for, with the module's read position at that moment.
class WatchingDoor : public platform::MachineDoor {
 public:
  struct Allocation {
    uint16_t paragraphs;
    bool ok;
    uint16_t block;
    uint16_t read_pos;
  };
  using MachineDoor::MachineDoor;
  bool dos_allocate(uint16_t paragraphs, uint16_t* block) override {
    uint16_t got = 0;
    const bool ok = MachineDoor::dos_allocate(paragraphs, &got);
    if (ok && block) *block = got;
    allocations.push_back({paragraphs, ok, got, module_image.read_pos});
    return ok;
  }
  bool dos_free(uint16_t block) override {
    frees.push_back(block);
    return MachineDoor::dos_free(block);
  }
  std::vector<Allocation> allocations;
  std::vector<uint16_t> frees;
};

// The program's block after start-up's resize: prefix, image, stack, back
// buffer; the rest of conventional memory is free for the loader.
constexpr uint16_t program_block_paragraphs = 7225;

// The largest module a test writes; a build that carries a smaller module
// than this has no room for them, and the tests that need it are skipped.
constexpr size_t synthetic_module_room = 20000;

class ModuleFixture : public MachineFixture {
 protected:
  ModuleFixture() {
    module_image = carried_image();
    module_header = {};
    has_31_samples = 0;
    load_status = load_status_loaded;
    staging_seg = 0;
    dram_next = 0;
    platform::dos_resize(platform::program_prefix(), program_block_paragraphs);
    gus_port = 0x210;
    card_init();
  }
  ~ModuleFixture() override { module_image = carried_image(); }

  void SetUp() override {
    if (module_image.bytes.size() < synthetic_module_room)
      GTEST_SKIP() << "the carried module leaves no room for the test's own modules";
  }

  // Puts `file` in the module image, as if the program carried it.
  void carry(const std::vector<uint8_t>& file) {
    ASSERT_LE(file.size(), module_image.bytes.size()) << "the image of this build is too small for the test module";
    module_image.bytes = {};
    std::copy(file.begin(), file.end(), module_image.bytes.begin());
    module_image.image_size = static_cast<uint16_t>(file.size());
    module_image.read_pos = 0;
  }

  uint32_t linear_of(const uint8_t* pointer) { return static_cast<uint32_t>(pointer - machine().memory().at(0)); }
  const uint8_t* block(uint16_t paragraph) { return machine().memory().at(static_cast<uint32_t>(paragraph) << 4); }
  // The size in paragraphs of the DOS block at `paragraph` (from its header).
  uint16_t block_paragraphs(uint16_t paragraph) {
    return machine().memory().read16((static_cast<uint32_t>(paragraph - 1) << 4) + 3);
  }
  uint8_t dram(uint32_t address) { return machine().gf1().dram_byte(address); }

  // The first block DOS hands out now: right behind the program's block.
  uint16_t first_free_block() {
    return static_cast<uint16_t>(platform::program_prefix() + program_block_paragraphs + 1);
  }
  // Takes free memory away until exactly `paragraphs` are left, in one block.
  void leave_free(uint16_t paragraphs) {
    const pc::DosResult probe = machine().dos().allocate(0xFFFF);
    ASSERT_FALSE(probe.ok);
    ASSERT_GT(probe.bx, paragraphs);
    ASSERT_TRUE(machine().dos().allocate(static_cast<uint16_t>(probe.bx - paragraphs - 1)).ok);
  }
};

}  // namespace test
