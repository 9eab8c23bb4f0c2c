#include "card/tables.h"

namespace {

constexpr uint16_t lowest_period = 108;   // row 7, note 35
constexpr uint16_t highest_period = 908;  // one past row 8's 907: periods a slide can reach
// Period p plays amiga_clock_hz / p sample bytes a second; the card wants
// about 1 / 30 of that rate as its frequency control.
constexpr uint32_t amiga_clock_hz = 3579364;
constexpr uint32_t fc_scale_numerator = 100;
constexpr uint32_t fc_scale_denominator = 3030;

constexpr std::array<uint16_t, 16 * 36> period_values = {
    // row 0, finetune 0
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    // row 1, +1
    850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450,
    425, 401, 379, 357, 337, 318, 300, 284, 268, 253, 239, 225,
    213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113,
    // row 2, +2
    844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447,
    422, 398, 376, 355, 335, 316, 298, 282, 266, 251, 237, 224,
    211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112,
    // row 3, +3
    838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444,
    419, 395, 373, 352, 332, 314, 296, 280, 264, 249, 235, 222,
    209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111,
    // row 4, +4
    832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441,
    416, 392, 370, 350, 330, 312, 294, 278, 262, 247, 233, 220,
    208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110,
    // row 5, +5
    826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437,
    413, 390, 368, 347, 328, 309, 292, 276, 260, 245, 232, 219,
    206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109,
    // row 6, +6
    820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434,
    410, 387, 365, 345, 325, 307, 290, 274, 258, 244, 230, 217,
    205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109,
    // row 7, +7
    814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431,
    407, 384, 363, 342, 323, 305, 288, 272, 256, 242, 228, 216,
    204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108,
    // row 8, -8
    907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480,
    453, 428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240,
    226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120,
    // row 9, -7
    900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477,
    450, 425, 401, 379, 357, 337, 318, 300, 284, 268, 253, 238,
    225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119,
    // row 10, -6
    894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474,
    447, 422, 398, 376, 355, 335, 316, 298, 282, 266, 251, 237,
    223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118,
    // row 11, -5
    887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470,
    444, 419, 395, 373, 352, 332, 314, 296, 280, 264, 249, 235,
    222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118,
    // row 12, -4
    881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467,
    441, 416, 392, 370, 350, 330, 312, 294, 278, 262, 247, 233,
    220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117,
    // row 13, -3
    875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463,
    437, 413, 390, 368, 347, 328, 309, 292, 276, 260, 245, 232,
    219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116,
    // row 14, -2
    868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460,
    434, 410, 387, 365, 345, 325, 307, 290, 274, 258, 244, 230,
    217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115,
    // row 15, -1
    862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457,
    431, 407, 384, 363, 342, 323, 305, 288, 272, 256, 242, 228,
    216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114,
};

// Entry p is twice the highest note whose row-0 period is still p or more, so
// a period between two notes falls to the lower one.
constexpr std::array<uint8_t, 857> make_note_index_table() {
  std::array<uint8_t, 857> table{};
  for (uint16_t p = 0; p < table.size(); ++p) {
    uint8_t note = 0;
    for (uint8_t k = 0; k < 36; ++k)
      if (period_values[k] >= p) note = k;
    table[p] = static_cast<uint8_t>(2 * note);
  }
  return table;
}

constexpr std::array<uint8_t, 857> note_index_values = make_note_index_table();

}  // namespace

std::array<uint16_t, 909> freq_table = {};

const std::array<uint16_t, 16 * 36> period_table = period_values;

const std::array<uint8_t, 857> note_index_table = note_index_values;

// Half a sine wave: 255 * sin(pi * k / 32), rounded.
const std::array<uint8_t, 32> vibrato_table = {
    0,   25,  50,  74,  98,  120, 142, 162, 180, 197, 212, 225, 236, 244, 250, 254,
    255, 254, 250, 244, 236, 225, 212, 197, 180, 162, 142, 120, 98,  74,  50,  25,
};

// Card volumes (register 0x09) for volume index 0..63; entry 0 is silence.
const std::array<uint16_t, 64> volume_table = {
    0x4E20, 0x98D0, 0xA1A0, 0xA6A0, 0xABA0, 0xB010, 0xB280, 0xB4A0,
    0xB700, 0xB930, 0xBB50, 0xBD90, 0xBFB0, 0xC0D0, 0xC1E0, 0xC300,
    0xC3F0, 0xC500, 0xC610, 0xC6F0, 0xC7E0, 0xC8E0, 0xC9E0, 0xCAF0,
    0xCBC0, 0xCCE0, 0xCDC0, 0xCEB0, 0xCFA0, 0xD040, 0xD0C0, 0xD150,
    0xD1A0, 0xD230, 0xD2C0, 0xD320, 0xD380, 0xD410, 0xD480, 0xD4E0,
    0xD550, 0xD5C0, 0xD630, 0xD6A0, 0xD720, 0xD790, 0xD810, 0xD890,
    0xD900, 0xD990, 0xD9D0, 0xDA50, 0xDAD0, 0xDB20, 0xDBB0, 0xDBF0,
    0xDC80, 0xDCD0, 0xDD60, 0xDDB0, 0xDE40, 0xDE90, 0xDF30, 0xDF80,
};

// Once, before the card is reset, so that the 1 kHz interrupt never divides.
// Periods below 108 keep 0: only a cut or over-slid period reaches them.
void build_freq_table() {
  for (uint16_t p = lowest_period; p <= highest_period; ++p) {
    const uint16_t q = static_cast<uint16_t>(amiga_clock_hz / p);  // 33,142 at most
    const uint32_t t = static_cast<uint32_t>(q) * fc_scale_numerator;
    uint16_t fc = static_cast<uint16_t>(t / fc_scale_denominator);
    if (t % fc_scale_denominator >= fc_scale_denominator / 2) ++fc;
    freq_table[p] = fc;
  }
}
