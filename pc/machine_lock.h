// The machine's lock, held by whoever runs its time or touches its devices.
// It is recursive: the interrupt handler's port accesses take it again on the
// thread that runs the machine's time, a hundred times in one handler call,
// so taking it again is a compare and a count, with no atomic operation.
// Where one thread alone runs the machine (capture mode) it can be switched
// off altogether.
#pragma once

#include <atomic>
#include <mutex>

namespace pc {

class MachineLock {
 public:
  void lock() {
    if (!shared_) return;
    const void* me = thread_token();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }
  void unlock() {
    if (!shared_) return;
    if (--depth_ != 0) return;
    owner_.store(nullptr, std::memory_order_relaxed);
    mutex_.unlock();
  }
  // Only while nobody holds the lock and no second thread can reach the
  // machine.
  void set_single_thread(bool single) { shared_ = !single; }
  bool single_thread() const { return !shared_; }

 private:
  // One address per thread: whether the calling thread is the owner.
  static const void* thread_token() {
    static thread_local const char token = 0;
    return &token;
  }

  std::mutex mutex_;
  // Written only by the thread that holds the mutex; another thread reads
  // it only to see that it is not the owner.
  std::atomic<const void*> owner_{nullptr};
  unsigned depth_ = 0;
  bool shared_ = true;
};

}  // namespace pc
