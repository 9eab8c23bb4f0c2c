// Threads that write a capture's files while the machine runs on. A job has
// two steps: its work runs on any worker, side by side with other jobs; its
// commit (appending to a file, giving a finished file its name) runs after
// the commits of every job posted before it, one at a time. So the files and
// the order in which they appear do not depend on how the threads are timed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class FileWorkers {
 public:
  // Returns an error text, empty when the step went well.
  using Step = std::function<std::string()>;

  // With 0 threads, post() runs each job at once on the caller's thread.
  explicit FileWorkers(unsigned threads);
  ~FileWorkers();  // finishes every job posted
  FileWorkers(const FileWorkers&) = delete;
  FileWorkers& operator=(const FileWorkers&) = delete;

  // The threads a capture uses on this host: one core stays with the machine.
  static unsigned threads_for_host();

  // Waits while the queue is full (a bound on the memory that jobs hold).
  // Either step may be empty; a job whose work failed is not committed.
  void post(Step work, Step commit);
  // Returns once every job posted so far has committed.
  void wait();
  // The error of the earliest job (in posted order) that failed, or empty.
  std::string error() const;

 private:
  struct Job {
    uint64_t number;
    Step work, commit;
  };
  void run_worker();
  std::string run(Job& job);

  mutable std::mutex mutex_;
  std::condition_variable work_posted_;  // a job waits in the queue, or stopping
  std::condition_variable room_;         // the queue took a job
  std::condition_variable committed_cv_; // a job committed
  std::deque<Job> queue_;
  size_t queue_limit_;
  uint64_t posted_ = 0;
  uint64_t committed_ = 0;
  bool stopping_ = false;
  std::string error_;
  std::vector<std::thread> threads_;
};

}  // namespace host
