/*
 * Runs the host function registered for a far address, remembering the last one found so that a
 * repeated address skips the hash lookup.
 */
#include "pc/handler_table.h"

#include <cstdio>

#include "pc/machine_fault.h"

namespace pc {

void HandlerTable::call(uint32_t far_address) const {
  if (last_handler_ && far_address == last_address_) {
    (*last_handler_)();
    return;
  }
  const auto found = handlers_.find(far_address);
  if (found == handlers_.end()) {
    char text[96];
    std::snprintf(text, sizeof text, "jump to %04X:%04X, where no code is installed",
                  static_cast<unsigned>(far_address >> 16), static_cast<unsigned>(far_address & 0xFFFF));
    throw MachineFault(text);
  }
  // Remembered only after a successful lookup, so a faulting address leaves the previous pair
  // intact.
  last_address_ = far_address;
  last_handler_ = &found->second;
  found->second();
}

}  // namespace pc
