/*
 * Turns port accesses into words and a timeline category by remembering the selected voice, the
 * selected register and the DRAM address from the writes that pass. decode() runs follow() first
 * and then words the access from the updated state; follow() alone keeps the same state without
 * building text. Accesses must arrive in order and without gaps, or data would be named after a
 * stale register or voice.
 */
#include "host/shared/port_meaning.h"

#include <cstdio>

#include "pc/gf1/gf1_registers.h"

namespace host {

namespace {

constexpr uint16_t pic_command_port = 0x20;
// The value written, not a port, though the number is the same.
constexpr uint16_t pic_end_of_interrupt = 0x20;
constexpr uint16_t pit_first_port = 0x40;
constexpr uint16_t pit_control_port = 0x43;

// `digits` is a minimum without the prefix: hex(0x1a, 4) gives "0x001a", and a wider value is not
// cut.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", digits, value);
  return text;
}

bool is_dram_register(uint8_t reg) {
  return reg == pc::gf1::reg_dram_address_low || reg == pc::gf1::reg_dram_address_high;
}

}  // namespace

std::string gf1_register_name(uint8_t reg) {
  // The read flag counts only over a voice register's number. Any other number with that bit set
  // is looked up whole.
  const bool read = (reg & pc::gf1::reg_read_flag) && (reg & ~pc::gf1::reg_read_flag) <= pc::gf1::last_voice_register;
  const uint8_t number = read ? static_cast<uint8_t>(reg & ~pc::gf1::reg_read_flag) : reg;
  const char* name = nullptr;
  switch (number) {
    case pc::gf1::reg_voice_control: name = "voice control"; break;
    case pc::gf1::reg_frequency_control: name = "frequency control"; break;
    case pc::gf1::reg_loop_start_high: name = "loop start high"; break;
    case pc::gf1::reg_loop_start_low: name = "loop start low"; break;
    case pc::gf1::reg_end_high: name = "end high"; break;
    case pc::gf1::reg_end_low: name = "end low"; break;
    case pc::gf1::reg_ramp_rate: name = "ramp rate"; break;
    case pc::gf1::reg_ramp_start: name = "ramp start"; break;
    case pc::gf1::reg_ramp_end: name = "ramp end"; break;
    case pc::gf1::reg_current_volume: name = "current volume"; break;
    case pc::gf1::reg_position_high: name = "position high"; break;
    case pc::gf1::reg_position_low: name = "position low"; break;
    case pc::gf1::reg_pan_position: name = "pan"; break;
    case pc::gf1::reg_ramp_control: name = "ramp control"; break;
    case pc::gf1::reg_active_voices: name = "active voices"; break;
    case pc::gf1::reg_dma_control: name = "DMA control"; break;
    case pc::gf1::reg_dma_start_address: name = "DMA start address"; break;
    case pc::gf1::reg_dram_address_low: name = "DRAM address low"; break;
    case pc::gf1::reg_dram_address_high: name = "DRAM address high"; break;
    case pc::gf1::reg_timer_control: name = "timer control"; break;
    case pc::gf1::reg_timer1_count: name = "timer 1 count"; break;
    case pc::gf1::reg_timer2_count: name = "timer 2 count"; break;
    case pc::gf1::reg_sampling_frequency: name = "sampling frequency"; break;
    case pc::gf1::reg_sampling_control: name = "sampling control"; break;
    case pc::gf1::reg_joystick_trim: name = "joystick trim"; break;
    case pc::gf1::reg_reset: name = "reset"; break;
    case pc::gf1::reg_irq_source: name = "IRQ source"; break;
    default: break;
  }
  // A number without a name shows itself, so an unexpected select can still be read in the log.
  std::string text = name ? name : "register " + hex(number, 2);
  return read ? text + " (read back)" : text;
}

void PortMeaning::follow(char direction, int width, uint16_t port, uint16_t value, AccessKind& kind) {
  const bool out = direction == 'o';
  // `kind` changes only for the end of interrupt; other commands and status reads keep the
  // caller's choice.
  if (port == pic_command_port) {
    if (out && value == pic_end_of_interrupt) kind = AccessKind::eoi;
    return;
  }
  if (port >= pit_first_port && port <= pit_control_port) {
    kind = AccessKind::timer;
    return;
  }
  // A port below the base wraps round to a large offset: with base 0x220, port 0x210 gives 0xfff0.
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  // Keeps the voice within 0..31.
  if (offset == pc::gf1::voice_select && out) voice_ = static_cast<uint8_t>(value & 0x1F);
  // Stored before the DRAM test below, so that selecting a DRAM address register already counts as
  // a DRAM access.
  if (offset == pc::gf1::register_select && out) register_ = static_cast<uint8_t>(value);
  if (offset == pc::gf1::dram_data) kind = AccessKind::dram;
  if ((offset == pc::gf1::register_select || offset == pc::gf1::data_low ||
       offset == pc::gf1::data_high) &&
      is_dram_register(register_)) {
    kind = AccessKind::dram;
    // A select carries no address bits; only the data ports change the address.
    if (offset != pc::gf1::register_select) follow_dram_address(direction, width, value, offset == pc::gf1::data_high);
  }
}

// Builds a 20-bit address from two registers. From 0x12345, a 16-bit write of 0xabcd to the low
// register gives 0x1abcd; then 0x0300 to the high one, or the byte 0x03 on the high data port,
// gives 0x3abcd. Accesses to the DRAM data port itself leave the address alone.
void PortMeaning::follow_dram_address(char direction, int width, uint16_t value, bool high_byte) {
  if (direction != 'o') return;
  if (register_ == pc::gf1::reg_dram_address_low && width == 16)
    dram_address_ = (dram_address_ & 0xF0000) | value;
  else if (register_ == pc::gf1::reg_dram_address_high && (high_byte || width == 16))
    dram_address_ = (dram_address_ & 0xFFFF) | (static_cast<uint32_t>((width == 16 ? value >> 8 : value) & 0x0F) << 16);
}

std::string PortMeaning::decode(char direction, int width, uint16_t port, uint16_t value, AccessKind& kind) {
  const bool out = direction == 'o';
  const uint32_t dram_address = dram_address_;  // the byte's address, before this access moves it
  // From here on voice_ and register_ already include this access, so a select is worded with its
  // new value.
  follow(direction, width, port, value, kind);
  if (port == pic_command_port) {
    if (out && value == pic_end_of_interrupt) return "end of interrupt";
    return out ? "interrupt controller command " + hex(value, 2) : "interrupt controller status";
  }
  if (port >= pit_first_port && port <= pit_control_port) {
    if (port == pit_control_port) return out ? "timer mode " + hex(value, 2) : "timer control read";
    // The channel is the distance from the first port: 0x42 is channel 2.
    return out ? "timer channel " + std::to_string(port - pit_first_port) + " count byte " + hex(value, 2)
               : "timer channel " + std::to_string(port - pit_first_port) + " read";
  }
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  switch (offset) {
    case pc::gf1::mix_control:
      return out ? "mix control " + hex(value, 2) : "delay read (mix control)";
    case pc::gf1::irq_status:
      return out ? "IRQ status write" : "IRQ status";
    case pc::gf1::voice_select:
      // Shows the masked voice, the one later data is credited to, rather than the raw value
      // written.
      return out ? "voice " + std::to_string(voice_) : "voice select read";
    case pc::gf1::register_select:
      return out ? "select " + gf1_register_name(register_) : "register select read";
    case pc::gf1::data_low:
      return register_data(direction, width, value, false);
    case pc::gf1::data_high:
      return register_data(direction, width, value, true);
    case pc::gf1::dram_data:
      return "DRAM " + hex(dram_address, 5) + (out ? " = " : " reads ") + hex(value & 0xFF, 2);
    default:
      break;
  }
  return (out ? "port " : "read of port ") + hex(port, 4);
}

// Words an access to either data port by the register selected last, adding the voice where the
// register belongs to one.
std::string PortMeaning::register_data(char direction, int width, uint16_t value, bool high_byte) const {
  const bool out = direction == 'o';
  const bool voice_register = register_ <= (pc::gf1::last_voice_register | pc::gf1::reg_read_flag) &&
                              (register_ & 0x7F) <= pc::gf1::last_voice_register;
  std::string text = gf1_register_name(register_);
  std::string shown;
  if (width == 16) {
    // An 8-bit register keeps the high byte of a 16-bit write.
    shown = pc::gf1::register_is_16bit(register_) ? hex(value, 4) : hex(value >> 8, 2);
  } else if (!high_byte) {
    text += " low byte";
    shown = hex(value & 0xFF, 2);
  } else {
    // An 8-bit register lies wholly in the high byte, so naming the half would only suggest a
    // missing low one.
    if (pc::gf1::register_is_16bit(register_)) text += " high byte";
    shown = hex(value & 0xFF, 2);
  }
  text += (out ? " = " : " reads ") + shown;
  // The active voice count is numbered among the voice registers but holds for the whole card, so
  // no voice is added.
  if (voice_register && (register_ & 0x7F) != pc::gf1::reg_active_voices) text += " (voice " + std::to_string(voice_) + ")";
  return text;
}

}  // namespace host
