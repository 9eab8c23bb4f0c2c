// Writes the fuzzer's seed corpus (corpus/): small synthetic modules of every
// layout and channel count, truncated ones, and rows that use every effect,
// plus the song the program carries, and each that plays also at the pace
// of the playback fuzzer's half second (quick_*); and the hand-made inputs of
// regressions/, one for each limit of the module that the loader and the
// player guard: without the guard, each but the last two reads outside a
// table or block (the sanitizer build's replay stops there), and those two
// point the card past the sample.
// Inputs that the fuzzer found stay in regressions/ beside them. Run by hand
// when the inputs should change:
//   build/tests/fuzz_seed_corpus tests/fuzz
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/module/module_builder.h"

namespace {

namespace fs = std::filesystem;

struct CellSpec {
  uint8_t sample;
  uint16_t period;
  uint8_t effect;
  uint8_t parameter;
};

void put_cell(std::vector<uint8_t>& file, size_t at, const CellSpec& c) {
  file[at] = static_cast<uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
  file[at + 1] = static_cast<uint8_t>(c.period);
  file[at + 2] = static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
  file[at + 3] = c.parameter;
}

// Replaces the builder's pattern bytes with `cells`, taken in turn, row by row
// and channel by channel; every `rest`-th cell stays empty.
void fill_patterns(std::vector<uint8_t>& file, const test::ModuleSpec& spec, const std::vector<CellSpec>& cells,
                   size_t rest = 0) {
  const size_t start = test::header_bytes_of(spec);
  const size_t end = std::min(file.size(), start + test::pattern_bytes_of(spec));
  size_t k = 0;
  for (size_t at = start; at + 4 <= end; at += 4, ++k) {
    if (rest != 0 && k % rest == rest - 1)
      put_cell(file, at, {0, 0, 0, 0});
    else
      put_cell(file, at, cells[k % cells.size()]);
  }
}

const std::vector<test::SampleSpec> mixed_samples = {
    {200, 0, 64, 0, 1},    // one-shot
    {300, 8, 40, 50, 100}, // looped, finetune -8
    {1, 0, 30, 0, 1},      // one word: not uploaded
    {2, 3, 64, 0, 1},      // two words: not uploaded
    {0, 0, 64, 0, 1},      // empty, with the conventional one-word loop
    {100, 15, 64, 90, 50}, // loop past the end
    {64, 7, 80, 0, 64},    // volume above 64, loop of the whole sample
};

// Every effect and extended effect, with notes among them.
const std::vector<CellSpec> every_effect = {
    {1, 428, 0x0, 0x37}, {0, 0, 0x1, 0x08},   {0, 0, 0x2, 0x08},   {2, 360, 0x3, 0x10}, {0, 0, 0x3, 0x00},
    {0, 0, 0x4, 0x44},   {0, 0, 0x4, 0x00},   {0, 0, 0x5, 0x35},   {0, 0, 0x6, 0x35},   {1, 0, 0x7, 0x00},
    {0, 0, 0x8, 0x11},   {6, 320, 0x9, 0x10}, {0, 0, 0x9, 0xFF},   {0, 0, 0xA, 0x0F},   {0, 0, 0xA, 0x30},
    {0, 0, 0xC, 0x40},   {0, 0, 0xC, 0x00},   {2, 0, 0x0, 0x00},   {0, 0, 0xE, 0x14},   {0, 0, 0xE, 0x2F},
    {0, 0, 0xE, 0x93},   {0, 0, 0xE, 0xA5},   {0, 0, 0xE, 0xB5},   {0, 0, 0xE, 0xC3},   {7, 214, 0xE, 0xD2},
    {0, 113, 0xE, 0xD0}, {0, 0, 0xF, 0x03},   {0, 0, 0xF, 0xFF},   {0, 0, 0xF, 0x20},   {0, 0, 0xF, 0x7D},
    {3, 856, 0x0, 0x00}, {4, 907, 0x1, 0xFF}, {5, 108, 0x2, 0xFF}, {0, 0, 0xE, 0x90},   {0, 0, 0xF, 0x01},
};

// Pattern breaks and jumps, among ordinary notes.
const std::vector<CellSpec> breaks_and_jumps = {
    {1, 428, 0, 0}, {0, 0, 0xD, 0x16}, {2, 360, 0, 0}, {0, 0, 0xB, 0x02},
    {1, 214, 0, 0}, {0, 0, 0xD, 0x5F}, {0, 0, 0xB, 0x7F}, {0, 0, 0xD, 0x99},
};

// Values the module's limits do not allow: high periods, sample numbers
// above 31, notes on empty samples.
const std::vector<CellSpec> out_of_limits = {
    {0x20, 4095, 0x0, 0x47}, {0xFF, 857, 0x3, 0x00}, {5, 0x0FFF, 0x9, 0x80}, {4, 1000, 0x4, 0xFF},
    {0x1F, 862, 0x1, 0x01},  {3, 0, 0x2, 0xFF},      {0, 907, 0x6, 0xF0},    {0x30, 300, 0xE, 0xD0},
};

// Sample numbers without notes: switches in place, from no sample at first.
const std::vector<CellSpec> sample_switches = {
    {2, 0, 0, 0}, {1, 0, 0, 0}, {1, 428, 0, 0}, {2, 0, 0, 0}, {5, 0, 0x9, 0x02}, {0, 0, 0x9, 0x01},
    {6, 0, 0, 0}, {2, 0, 0x3, 0x00}, {7, 0, 0, 0}, {4, 0, 0, 0},
};

// The same module at the pace of the playback fuzzer's half second: row 0
// sets speed 4 and tempo 255 (a row every 39 interrupts) and row 4 of every
// pattern breaks to the next order, so a song of two orders has played all
// its rows, every effect among them, and come to its end by interrupt 450.
std::vector<uint8_t> quick(std::vector<uint8_t> file, const test::ModuleSpec& module) {
  const size_t pattern_bytes = 256 * module.channels;
  const size_t patterns = test::pattern_bytes_of(module) / pattern_bytes;
  for (size_t p = 0; p < patterns; ++p) {
    const size_t pattern = test::header_bytes_of(module) + p * pattern_bytes;
    auto cell = [&](size_t row, size_t channel) { return pattern + (row * module.channels + channel) * 4; };
    if (cell(4, 0) + 4 > file.size()) break;
    put_cell(file, cell(0, 0), {0, 0, 0xF, 0x04});
    put_cell(file, cell(0, 1), {0, 0, 0xF, 0xFF});
    put_cell(file, cell(4, 0), {0, 0, 0xD, 0x00});
  }
  return file;
}

void write(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%-28s %6zu bytes\n", name.c_str(), bytes.size());
}

// A module that plays, and beside it in `corpus` the same at the playback
// fuzzer's pace (quick_NAME).
void write_with_quick(const fs::path& dir, const fs::path& corpus, const std::string& name,
                      const test::ModuleSpec& module, const std::vector<uint8_t>& bytes) {
  write(dir, name, bytes);
  write(corpus, "quick_" + name, quick(bytes, module));
}

test::ModuleSpec spec_of(const std::string& tag, uint16_t channels, uint8_t song_length,
                         std::vector<uint8_t> orders) {
  test::ModuleSpec spec;
  spec.tag = tag;
  spec.channels = channels;
  spec.song_length = song_length;
  for (size_t i = 0; i < orders.size() && i < spec.orders.size(); ++i) spec.orders[i] = orders[i];
  spec.samples = mixed_samples;
  return spec;
}

std::vector<uint8_t> with_cells(const test::ModuleSpec& spec, const std::vector<CellSpec>& cells, size_t rest = 0) {
  std::vector<uint8_t> file = test::build_module(spec);
  fill_patterns(file, spec, cells, rest);
  return file;
}

}  // namespace

// One 4-channel pattern of empty cells but for `cells`, from row 0 on, with
// one plain sample.
std::vector<uint8_t> one_pattern(const std::vector<CellSpec>& cells, uint8_t song_length = 1,
                                 std::vector<uint8_t> orders = {0}) {
  test::ModuleSpec spec = spec_of("M.K.", 4, song_length, std::move(orders));
  spec.samples = {{100, 0, 64, 0, 1}, {100, 0, 64, 10, 20}};
  std::vector<CellSpec> all = cells;
  all.resize(64 * 4, CellSpec{0, 0, 0, 0});
  return with_cells(spec, all);
}

// `corpus` takes the quick variants of those that play.
void write_regressions(const fs::path& dir, const fs::path& corpus) {
  const test::ModuleSpec one_pattern_module = spec_of("M.K.", 4, 1, {0});
  // A break to row 65 on the only pattern: the first row read would lie past
  // the pattern block (break rows are held to 63).
  write(dir, "break_row_65_on_the_last_pattern.mod", one_pattern({{1, 428, 0, 0}, {0, 0, 0xD, 0x5F}}));
  // An order of 255: a pattern count kept in 8 bits would give an empty block.
  test::ModuleSpec highest = spec_of("M.K.", 4, 1, {0, 255});
  highest.truncate_to = 1084 + 1024;
  write(dir, "highest_pattern_255.mod", with_cells(highest, {{1, 428, 0, 0}}));
  // A cell period past note_index_table (periods above 856 count as note 0).
  write_with_quick(dir, corpus, "cell_period_4095.mod", one_pattern_module, one_pattern({{1, 0x0FFF, 0, 0x37}, {1, 900, 0, 0}}));
  // Sample numbers past the SampleTable's 31 entries (such cells change no
  // sample).
  write_with_quick(dir, corpus, "sample_number_255.mod", one_pattern_module, one_pattern({{0xFF, 428, 0, 0}, {0x20, 0, 0, 0}}));
  // A finetune byte with a high nibble would select a row past period_table.
  test::ModuleSpec finetune = spec_of("M.K.", 4, 1, {0});
  finetune.samples = {{100, 0xFF, 64, 0, 1}, {100, 0x10, 64, 0, 1}};
  std::vector<CellSpec> notes = {{1, 856, 0x2, 0xFF}, {2, 113, 0x1, 0xFF}, {1, 428, 0x4, 0xFF}, {2, 428, 0, 0x47}};
  notes.resize(256, CellSpec{0, 0, 0, 0});
  write_with_quick(dir, corpus, "finetune_high_nibble.mod", finetune, with_cells(finetune, notes));
  // A song length past the 128 orders: the end of the table ends the song.
  // Pattern 0 jumps to the last order at full speed; pattern 1 there ends.
  std::vector<uint8_t> orders(128, 0);
  orders[127] = 1;
  test::ModuleSpec long_song = spec_of("M.K.", 4, 200, orders);
  std::vector<CellSpec> jump = {{1, 428, 0xB, 0x7F}, {0, 0, 0xF, 0x01}, {0, 0, 0xF, 0xFF}};
  jump.resize(512, CellSpec{0, 0, 0, 0});
  jump[256] = {2, 214, 0, 0};
  write(dir, "song_length_200.mod", with_cells(long_song, jump));
  // Pattern 1 breaks at its second row: the end of the table comes by
  // interrupt 60.
  jump[256 + 4 + 1] = {0, 0, 0xD, 0x00};
  write(corpus, "quick_song_length_200.mod", with_cells(long_song, jump));
  // A channel's first sample number without a note: no previous sample to
  // measure the position from.
  write_with_quick(dir, corpus, "switch_without_previous_sample.mod", one_pattern_module,
                   one_pattern({{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 9, 0x01}}));
  // Sample offsets and switches onto an empty sample (no last byte).
  test::ModuleSpec empty = spec_of("M.K.", 4, 1, {0});
  empty.samples = {{100, 0, 64, 0, 1}, {0, 0, 64, 0, 1}};
  std::vector<CellSpec> onto_empty = {{2, 428, 9, 0x10}, {1, 428, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}};
  onto_empty.resize(256, CellSpec{0, 0, 0, 0});
  write_with_quick(dir, corpus, "offset_and_switch_onto_an_empty_sample.mod", empty, with_cells(empty, onto_empty));
  // Sample lengths that add up past the card's 1 MiB (the file ends long
  // before): the samples that do not fit are left out.
  test::ModuleSpec huge = spec_of("M.K.", 4, 1, {0});
  huge.samples.assign(31, test::SampleSpec{32767, 0, 64, 0, 0xFFFF});
  huge.samples[30].length_words = 0xFFFF;  // too long for the 16-bit length
  huge.truncate_to = 1084 + 1024 + 100;
  std::vector<CellSpec> all_samples;
  for (uint8_t k = 1; k <= 31; ++k) all_samples.push_back({k, 428, 0, 0});
  write(dir, "samples_past_card_memory.mod", with_cells(huge, all_samples));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FUZZ_DIR\n", argv[0]);
    return 2;
  }
  const fs::path dir = fs::path(argv[1]) / "corpus";
  write_regressions(fs::path(argv[1]) / "regressions", dir);
  fs::create_directories(dir);

  // Every tag, and none, with every effect.
  write_with_quick(dir, dir, "mk_effects.mod", spec_of("M.K.", 4, 2, {0, 1}), with_cells(spec_of("M.K.", 4, 2, {0, 1}), every_effect, 5));
  write(dir, "flt4_builder_cells.mod", test::build_module(spec_of("FLT4", 4, 1, {0})));
  write_with_quick(dir, dir, "6chn_effects.mod", spec_of("6CHN", 6, 2, {1, 0}), with_cells(spec_of("6CHN", 6, 2, {1, 0}), every_effect, 7));
  write_with_quick(dir, dir, "8chn_effects.mod", spec_of("8CHN", 8, 1, {0}), with_cells(spec_of("8CHN", 8, 1, {0}), every_effect, 3));
  write(dir, "octa_builder_cells.mod", test::build_module(spec_of("OCTA", 8, 1, {0})));
  write_with_quick(dir, dir, "old15_effects.mod", spec_of("", 4, 2, {0, 1}), with_cells(spec_of("", 4, 2, {0, 1}), every_effect, 4));
  write(dir, "old15_builder_cells.mod", test::build_module(spec_of("", 4, 1, {0})));
  write_with_quick(dir, dir, "tag_other_case.mod", spec_of("m.k.", 4, 1, {0}), with_cells(spec_of("m.k.", 4, 1, {0}), every_effect));

  // The order list: restarts, jumps and breaks, lengths past the table.
  test::ModuleSpec restart = spec_of("M.K.", 4, 3, {0, 1, 2});
  restart.restart_pos = 1;
  write_with_quick(dir, dir, "mk_breaks_restart.mod", restart, with_cells(restart, breaks_and_jumps, 2));
  test::ModuleSpec long_song = spec_of("M.K.", 4, 200, {0, 1});
  long_song.restart_pos = 127;
  write_with_quick(dir, dir, "mk_song_past_orders.mod", long_song, with_cells(long_song, breaks_and_jumps, 3));
  test::ModuleSpec no_song = spec_of("M.K.", 4, 0, {0});
  write_with_quick(dir, dir, "mk_song_length_0.mod", no_song, with_cells(no_song, every_effect));
  write_with_quick(dir, dir, "mk_orders_past_length.mod", spec_of("M.K.", 4, 1, {0, 5}), with_cells(spec_of("M.K.", 4, 1, {0, 5}), every_effect, 2));

  // Files that end early: in the patterns, in the samples, after the header.
  test::ModuleSpec cut = spec_of("M.K.", 4, 2, {0, 1});
  cut.truncate_to = 1084 + 1500;
  write(dir, "mk_cut_in_patterns.mod", with_cells(cut, every_effect));
  cut.truncate_to = 1084 + 2048 + 300;
  write(dir, "mk_cut_in_samples.mod", with_cells(cut, every_effect));
  test::ModuleSpec order_63 = spec_of("M.K.", 4, 2, {0, 63});
  order_63.truncate_to = 1084;
  write(dir, "mk_header_order_63.mod", test::build_module(order_63));
  test::ModuleSpec order_255 = spec_of("8CHN", 8, 1, {255});
  order_255.truncate_to = 1084;
  write(dir, "8chn_header_order_255.mod", test::build_module(order_255));
  write(dir, "ten_bytes.mod", {'M', '.', 'K', '.', 0, 1, 2, 3, 4, 5});
  write(dir, "empty.mod", {});

  // Samples: tiny, looped in odd ways, and the 15-sample layout's byte loops.
  test::ModuleSpec loops = spec_of("M.K.", 4, 1, {0});
  loops.samples = {{3, 0, 64, 1, 2},     {4, 1, 64, 0, 4},      {50, 2, 64, 49, 1}, {50, 2, 64, 50, 10},
                   {60, 9, 64, 0xFFFF, 0xFFFF}, {40, 4, 64, 10, 0}, {2, 0, 64, 0, 2}, {0, 0, 64, 0, 0}};
  write_with_quick(dir, dir, "mk_loops.mod", loops, with_cells(loops, sample_switches));
  test::ModuleSpec old_loops = spec_of("", 4, 1, {0});
  old_loops.samples = {{100, 0, 64, 150, 60}, {100, 5, 64, 10, 190}, {100, 14, 64, 199, 2}};
  write_with_quick(dir, dir, "old15_byte_loops.mod", old_loops, with_cells(old_loops, sample_switches));

  // Finetunes, all rows and the high nibble, at the period rows' ends.
  test::ModuleSpec finetunes = spec_of("M.K.", 4, 1, {0});
  finetunes.samples.clear();
  for (uint8_t f = 0; f < 16; ++f) finetunes.samples.push_back({20, static_cast<uint8_t>(f | (f << 4)), 64, 0, 1});
  std::vector<CellSpec> ends;
  for (uint8_t s = 1; s <= 16; ++s) {
    ends.push_back({s, 856, 0x2, 0xFF});
    ends.push_back({0, 0, 0x4, 0xFF});
    ends.push_back({s, 113, 0x1, 0xFF});
    ends.push_back({0, 0, 0xE, 0x2F});
    ends.push_back({0, 0, 0x0, 0xFF});
  }
  write_with_quick(dir, dir, "mk_finetune_rows.mod", finetunes, with_cells(finetunes, ends));

  write_with_quick(dir, dir, "mk_out_of_limits.mod", spec_of("M.K.", 4, 1, {0}), with_cells(spec_of("M.K.", 4, 1, {0}), out_of_limits));
  write_with_quick(dir, dir, "6chn_sample_switches.mod", spec_of("6CHN", 6, 1, {0}), with_cells(spec_of("6CHN", 6, 1, {0}), sample_switches, 4));


  // At the quick pace: volume slides that reach both limits, and notes with
  // the extended effects that hold them back or not.
  test::ModuleSpec limits = spec_of("M.K.", 4, 1, {0});
  std::vector<CellSpec> slides = {{0, 0, 0xF, 0x04},  {0, 0, 0xF, 0xFF},  {2, 360, 0xA, 0xF0}, {1, 428, 0xA, 0x0F},
                                  {0, 0, 0xA, 0xF0},  {0, 0, 0x5, 0xF0},  {0, 0, 0xA, 0xF0},   {0, 0, 0x6, 0x0F},
                                  {1, 428, 0xE, 0xD2}, {2, 360, 0xE, 0xD0}, {1, 214, 0xE, 0xC1}, {2, 428, 0xE, 0x91},
                                  {0, 0, 0xD, 0x00}};
  slides.resize(256, CellSpec{0, 0, 0, 0});
  write(dir, "quick_slides_and_held_notes.mod", with_cells(limits, slides));

  // The song the program carries.
  const fs::path song = fs::path(DEMO_SOURCE_DIR) / "data" / "song.mod";
  std::ifstream in(song, std::ios::binary);
  write(dir, "song.mod", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  return 0;
}
