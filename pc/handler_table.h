// Far addresses that name code. The program and the BIOS run as host code, so
// the machine keeps a table from far address (segment << 16 | offset) to the
// function that stands there; vectors hold far addresses as on a real PC.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace pc {

class HandlerTable {
 public:
  void install(uint32_t far_address, std::function<void()> handler) {
    handlers_[far_address] = std::move(handler);
  }
  bool contains(uint32_t far_address) const { return handlers_.count(far_address) != 0; }
  // Runs the code at `far_address`; an address where nothing stands is a
  // MachineFault.
  void call(uint32_t far_address) const;

 private:
  std::unordered_map<uint32_t, std::function<void()>> handlers_;
  // The last address called and its handler: the timer's vector is called a
  // thousand times a second. The map's elements stay where they are when it
  // grows, and installing at a known address replaces the handler in place.
  mutable uint32_t last_address_ = 0;
  mutable const std::function<void()>* last_handler_ = nullptr;
};

}  // namespace pc
