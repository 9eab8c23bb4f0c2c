#include "tests/fuzz/module_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/program.h"
#include "platform/emulated/machine_door.h"
#include "host/shared/module_file.h"
#include "host/shared/program_load.h"
#include "module/module_format.h"
#include "module/module_image.h"
#include "module/sample_table.h"
#include "module/sample_upload.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "player/song_state.h"
#include "player/timer_service.h"

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "module input: %s\n", what);
  std::abort();
}

constexpr size_t title_bytes = 20;
constexpr size_t largest_module_bytes = 65535;  // the image's size is a 16-bit word

bool printable(const std::string& text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// The input becomes the carried module, byte for byte; the rest of the
// image is cleared so that nothing of an earlier input lingers.
void carry(const uint8_t* data, size_t size) {
  module_image.bytes.fill(0);
  if (size != 0) std::memcpy(module_image.bytes.data(), data, size);
  module_image.image_size = static_cast<uint16_t>(size);
  module_image.read_pos = 0;
}

// The sanitizers see the emulated memory as one array; these checks see the
// DOS blocks inside it. While the timer interrupt plays, the only memory the
// program reaches is a row of cells in its pattern block.
class WatchedDoor : public platform::MachineDoor {
 public:
  explicit WatchedDoor(pc::Machine& machine) : MachineDoor(machine, host::program_figures), bus_(machine.bus()) {}
  void watch_rows(uint32_t first, uint32_t bytes, uint32_t row_bytes) {
    first_ = first;
    end_ = first + bytes;
    row_bytes_ = row_bytes;
    watching_ = true;
  }
  void stop_watching() { watching_ = false; }
  // One thread runs the machine here, as in capture mode, so the door's
  // ports go to the bus without the machine's lock (a flag check, but four
  // of these a DRAM byte in the upload).
  void out8(uint16_t port, uint8_t value) override { bus_.out8(port, value); }
  void out16(uint16_t port, uint16_t value) override { bus_.out16(port, value); }
  uint8_t in8(uint16_t port) override { return bus_.in8(port); }
  uint16_t in16(uint16_t port) override { return bus_.in16(port); }
  uint8_t* linear_pointer(uint32_t linear) override {
    if (watching_ && (linear < first_ || linear + row_bytes_ > end_)) broken("a row read outside the pattern block");
    return MachineDoor::linear_pointer(linear);
  }

 private:
  pc::Bus& bus_;
  bool watching_ = false;
  uint32_t first_ = 0, end_ = 0, row_bytes_ = 0;
};

// Every block's header still in place, the chain ending at 640 KiB: no write
// ran past the end of a block.
void check_memory_chain(const pc::Dos& dos) {
  uint32_t end = 0;
  bool intact = true;
  dos.for_each_block([&](uint16_t mcb, uint8_t type, uint16_t, uint16_t size) {
    if (type != 'M' && type != 'Z') intact = false;
    end = static_cast<uint32_t>(mcb) + 1 + size;
  });
  if (!intact || end != pc::conventional_end_paragraph) broken("a DOS memory block's header was overwritten");
}

// What the player takes from the sample table: an uploaded sample (with the
// byte behind it) inside the card's memory, its loop inside the sample.
void check_sample_table() {
  for (uint16_t s = 0; s < SampleTable::entries; ++s) {
    const uint32_t length = sample_table.sample_length[s];
    if (length != 0 && sample_table.sample_dram_address[s] + length + 1 > card_dram_bytes)
      broken("an uploaded sample lies past the card's memory");
    if (sample_table.sample_loop_start[s] + uint32_t{sample_table.sample_loop_length[s]} > length)
      broken("a sample's loop runs past the sample");
  }
}

uint32_t block_bytes(const pc::Memory& memory, uint16_t block) {
  return static_cast<uint32_t>(memory.read16((static_cast<uint32_t>(block - 1) << 4) + 3)) << 4;
}

constexpr int card_voices_silenced = 20;  // what timer_stop's card_silence stops

// The machine the entries keep between inputs: a power-on in place gives
// the state of a new one (corpus_replay_test shows the port traces agree).
pc::Machine& kept_machine() {
  static pc::Machine machine;
  return machine;
}

// One input on a machine at power-on, the program loaded and behind the door.
class Run {
 public:
  Run(const uint8_t* data, size_t size, pc::Machine* given)
      : machine_(given ? *given : kept_machine()), door_(machine_) {
    if (!given) machine_.power_on();
    // One thread runs it all, as in capture mode: the lock is a flag.
    machine_.lock().set_single_thread(true);
    host::reset_program_records();
    carry(data, size);
    machine_.dos().load_program();
    door_.attach();
  }
  ~Run() { door_.detach(); }

  // The driver's own start-up: resize, gus_port, card_init, song_reset,
  // load_module and, once loaded, timer_start.
  bool start() {
    const bool started = start_up();
    if (module_image.read_pos > module_image.image_size) broken("the loader read past the module's end");
    check_memory_chain(machine_.dos());
    check_sample_table();
    return started;
  }

  void play(uint64_t interrupts) {
    door_.watch_rows(static_cast<uint32_t>(song.pattern_seg) << 4, block_bytes(machine_.memory(), song.pattern_seg),
                     song.channel_count * 4u);
    const uint64_t goal = machine_.timer_interrupts() + interrupts;
    machine_.run_interrupts(interrupts);
    door_.stop_watching();
    if (machine_.timer_interrupts() < goal) broken("the timer interrupt stopped coming");
  }

  void stop() {
    timer_stop();
    if (machine_.vector(pc::timer_vector) != pc::bios_timer_handler_far) broken("timer_stop left another vector 08h");
    for (int v = 0; v < card_voices_silenced; ++v)
      if (!machine_.gf1().voice(v).stopped()) broken("a voice still plays after timer_stop");
  }

 private:
  pc::Machine& machine_;
  WatchedDoor door_;
};

}  // namespace

uint32_t load_cost(const uint8_t* data, size_t size) {
  auto byte = [&](size_t at) -> uint32_t { return at < size ? data[at] : 0; };
  const ModSignature* layout = nullptr;
  for (const ModSignature& signature : mod_signatures) {
    bool same = true;
    for (size_t i = 0; i < sizeof signature.tag; ++i)
      same = same && byte(tag_offset + i) == static_cast<uint8_t>(signature.tag[i]);
    if (same) layout = &signature;
  }
  const size_t orders = layout ? order_offset_31_sample_layout : order_offset_15_sample_layout;
  uint32_t highest = 0;
  for (size_t i = 0; i < order_table_entries; ++i) highest = std::max(highest, byte(orders + i));
  uint32_t read = (highest + 1) * pattern_bytes_per_channel * (layout ? layout->channel_count : 4u);
  uint32_t uploaded = 0;
  const unsigned samples = layout ? samples_in_31_sample_layout : samples_in_15_sample_layout;
  for (unsigned s = 0; s < samples; ++s) {
    const size_t length = sample_header_offset + s * sample_header_bytes + sample_field::length;
    const uint32_t words = (byte(length) << 8) | byte(length + 1);
    if (words <= longest_sample_words && uploaded + 2 * words < card_dram_bytes)
      uploaded += 2 * words;
    else
      read += 2 * words;
  }
  return uploaded + read / 32;
}

Outcome check_module_file(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::string refusal = host::module_refusal(bytes);
  const std::string title = host::module_title(data, size);
  if (!printable(refusal)) broken("a refusal that is not one printable line");
  if (title.size() > title_bytes || !printable(title)) broken("a title that is not 20 printable characters at most");
  if (!title.empty() && (title.front() == ' ' || title.back() == ' ')) broken("a title padded with spaces");
  if (size > largest_module_bytes && refusal.empty()) broken("a file larger than the image accepted");
  return refusal.empty() ? Outcome::accepted : Outcome::refused;
}

Outcome load_module_input(const uint8_t* data, size_t size, pc::Machine* machine) {
  if (size > module_image.bytes.size()) return Outcome::too_large;
  Run run(data, size, machine);
  return run.start() ? Outcome::loaded : Outcome::not_loaded;
}

Outcome play_module_input(const uint8_t* data, size_t size, pc::Machine* machine, uint64_t interrupts) {
  if (size > module_image.bytes.size()) return Outcome::too_large;
  Run run(data, size, machine);
  if (!run.start()) return Outcome::not_loaded;
  run.play(interrupts);
  run.stop();
  return Outcome::played;
}

}  // namespace fuzz
