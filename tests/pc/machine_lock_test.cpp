// The machine's lock: taken again by its holder without waiting, held against
// other threads until its holder has let go of it as often as it took it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pc/machine_lock.h"

namespace {

TEST(MachineLock, ItsHolderTakesItAgainAndOthersWaitForTheLastUnlock) {
  pc::MachineLock lock;
  lock.lock();
  lock.lock();  // the handler's accesses within the holder's run
  std::atomic<bool> taken{false};
  std::thread other([&] {
    lock.lock();
    taken = true;
    lock.unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken);
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken) << "let go once of twice";
  lock.unlock();
  other.join();
  EXPECT_TRUE(taken);
  // And it can be taken here again afterwards.
  lock.lock();
  lock.unlock();
}

TEST(MachineLock, SwitchedOffForASingleThreadItHoldsNothing) {
  pc::MachineLock lock;
  lock.set_single_thread(true);
  EXPECT_TRUE(lock.single_thread());
  lock.lock();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    lock.lock();
    taken = true;
    lock.unlock();
  });
  other.join();
  EXPECT_TRUE(taken);
  lock.unlock();
}

}  // namespace
