/*
 * Runs posted jobs through a bounded queue on a few threads and commits them in posting order.
 * post() numbers each job from posted_; a worker takes the front one, runs its work unlocked, then
 * waits until committed_ reaches that number. One mutex guards the queue, the counters and the
 * first error.
 */
#include "host/capture/file_workers.h"

#include <algorithm>

namespace host {

namespace {
constexpr unsigned most_threads = 4;
constexpr size_t jobs_waiting_per_thread = 4;
}  // namespace

FileWorkers::FileWorkers(unsigned threads) : queue_limit_(jobs_waiting_per_thread * std::max(threads, 1u)) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run_worker(); });
}

FileWorkers::~FileWorkers() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  work_posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

unsigned FileWorkers::threads_for_host() {
  // The library may report 0 cores when it cannot tell; that gives one thread, and 8 cores give
  // four.
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, most_threads);
}

void FileWorkers::post(Step work, Step commit) {
  std::unique_lock lock(mutex_);
  Job job{posted_++, std::move(work), std::move(commit)};
  if (threads_.empty()) {
    lock.unlock();
    const std::string failed = run(job);
    lock.lock();
    if (!failed.empty() && error_.empty()) error_ = failed;
    ++committed_;
    return;
  }
  room_.wait(lock, [this] { return queue_.size() < queue_limit_; });
  queue_.push_back(std::move(job));
  lock.unlock();
  work_posted_.notify_one();
}

void FileWorkers::wait() {
  std::unique_lock lock(mutex_);
  committed_cv_.wait(lock, [this] { return committed_ == posted_; });
}

std::string FileWorkers::error() const {
  std::lock_guard guard(mutex_);
  return error_;
}

// Only without threads: both steps at once.
std::string FileWorkers::run(Job& job) {
  std::string failed = job.work ? job.work() : std::string();
  if (failed.empty() && job.commit) failed = job.commit();
  return failed;
}

void FileWorkers::run_worker() {
  std::unique_lock lock(mutex_);
  while (true) {
    work_posted_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    // Testing the queue rather than stopping_ lets the destructor drain it before the threads end.
    if (queue_.empty()) return;  // stopping, and nothing is left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    room_.notify_one();
    std::string failed = job.work ? job.work() : std::string();
    lock.lock();
    // Jobs leave the queue in number order, so the one whose turn it is already has a worker and
    // this wait ends.
    committed_cv_.wait(lock, [&] { return committed_ == job.number; });
    lock.unlock();
    // The jobs before this one have committed; the ones after wait for it.
    if (failed.empty() && job.commit) failed = job.commit();
    lock.lock();
    if (!failed.empty() && error_.empty()) error_ = failed;
    // A failed job counts too, or the later ones would wait forever.
    ++committed_;
    committed_cv_.notify_all();  // the next job's turn, or the end of a wait()
  }
}

}  // namespace host
