// The card's two vocabularies, the program's (card/gus_registers.h) and the
// chip's (pc/gf1/gf1_registers.h), live apart because the system may not
// include pc/. A name that both sides have must mean the same port or
// register on both, or the program would program one register while the
// chip's code and its tests speak of another.
#include <gtest/gtest.h>

#include "card/gus_registers.h"
#include "pc/gf1/gf1_registers.h"

namespace {

struct SharedName {
  const char* name;
  int program;  // gus::
  int chip;     // pc::gf1::
};

#define BOTH_SIDES(name) {#name, gus::name, pc::gf1::name}

TEST(RegisterNames, EveryNameTheProgramUsesMeansTheSameOnTheChip) {
  const SharedName names[] = {
      BOTH_SIDES(mix_control),
      BOTH_SIDES(irq_status),
      BOTH_SIDES(voice_select),
      BOTH_SIDES(register_select),
      BOTH_SIDES(data_low),
      BOTH_SIDES(data_high),
      BOTH_SIDES(dram_data),
      BOTH_SIDES(reg_voice_control),
      BOTH_SIDES(reg_frequency_control),
      BOTH_SIDES(reg_loop_start_high),
      BOTH_SIDES(reg_loop_start_low),
      BOTH_SIDES(reg_end_high),
      BOTH_SIDES(reg_end_low),
      BOTH_SIDES(reg_ramp_rate),
      BOTH_SIDES(reg_ramp_start),
      BOTH_SIDES(reg_ramp_end),
      BOTH_SIDES(reg_current_volume),
      BOTH_SIDES(reg_position_high),
      BOTH_SIDES(reg_position_low),
      BOTH_SIDES(reg_pan_position),
      BOTH_SIDES(reg_ramp_control),
      BOTH_SIDES(reg_active_voices),
      BOTH_SIDES(reg_read_flag),
      BOTH_SIDES(reg_dma_control),
      BOTH_SIDES(reg_dram_address_low),
      BOTH_SIDES(reg_dram_address_high),
      BOTH_SIDES(reg_timer_control),
      BOTH_SIDES(reg_sampling_control),
      BOTH_SIDES(reg_reset),
      BOTH_SIDES(reg_irq_source),
  };
  for (const SharedName& n : names) EXPECT_EQ(n.program, n.chip) << n.name;
}

}  // namespace
