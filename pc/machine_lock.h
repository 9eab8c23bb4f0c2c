// The machine's lock, held by whoever runs its time or touches its devices: a
// recursive mutex. Where one thread alone runs the machine (capture mode) it
// can be switched off, which spares two atomic operations on every port
// access.
#pragma once

#include <mutex>

namespace pc {

class MachineLock {
 public:
  void lock() {
    if (shared_) mutex_.lock();
  }
  void unlock() {
    if (shared_) mutex_.unlock();
  }
  // Only while nobody holds the lock and no second thread can reach the
  // machine.
  void set_single_thread(bool single) { shared_ = !single; }
  bool single_thread() const { return !shared_; }

 private:
  std::recursive_mutex mutex_;
  bool shared_ = true;
};

}  // namespace pc
