// The ULTRASND variable, as an UltraSound's setup writes it in AUTOEXEC.BAT
// (SET ULTRASND=240,3,3,5,5): the card's base port in hexadecimal, the
// playback and record DMA channels, the GF1's and the MIDI IRQ. A pure
// function of the text, built for DOS and natively (tests/dos_host/).
#pragma once

#include <cstdint>

namespace dos {

// The base ports the card's jumpers allow: 210h to 260h in steps of 10h.
constexpr uint16_t lowest_card_port = 0x210;
constexpr uint16_t highest_card_port = 0x260;
constexpr uint16_t default_card_port = 0x210;

struct UltrasndSetting {
  enum class Source : uint8_t { unset, variable, malformed };
  Source source = Source::unset;
  // From the variable when it is well-formed; otherwise the default.
  uint16_t card_port = default_card_port;
  uint8_t playback_dma = 0, record_dma = 0, gf1_irq = 0, midi_irq = 0;
  // Malformed: what is wrong, in a few words ("port not hexadecimal");
  // null otherwise.
  const char* problem = nullptr;
};

// `value` is the text after "ULTRASND=", up to its terminating zero; null
// when the variable is not set. Five comma-separated fields, spaces and tabs
// allowed around each: the base port in hexadecimal (one the jumpers allow),
// the DMA channels 0 to 7 and the IRQs 0 to 15 in decimal. The program uses
// only the port; the others are checked so that a line with its fields out
// of order is not taken for a port.
UltrasndSetting parse_ultrasnd(const char* value);

}  // namespace dos
