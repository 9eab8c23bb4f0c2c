// A fault of the emulated machine that no real PC would survive either (a jump
// to a far address where nothing is installed): it stops the run.
#pragma once

#include <stdexcept>
#include <string>

namespace pc {

class MachineFault : public std::runtime_error {
 public:
  explicit MachineFault(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace pc
