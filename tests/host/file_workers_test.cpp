// The capture's file workers: work side by side, commits in posted order, the
// earliest failure reported, and the same results without threads.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "host/capture/file_workers.h"
#include "tests/support/case_names.h"

namespace {

class FileWorkersTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void commit(int job) {
    std::lock_guard guard(mutex_);
    commits_.push_back(job);
  }
  std::vector<int> commits() {
    std::lock_guard guard(mutex_);
    return commits_;
  }

 private:
  std::mutex mutex_;
  std::vector<int> commits_;
};

TEST_P(FileWorkersTest, CommitsRunInPostedOrderAndWaitSeesThemAll) {
  host::FileWorkers workers(GetParam());
  for (int job = 0; job < 40; ++job) {
    workers.post([] { return std::string(); }, [this, job] {
      commit(job);
      return std::string();
    });
  }
  workers.wait();
  std::vector<int> expected;
  for (int job = 0; job < 40; ++job) expected.push_back(job);
  EXPECT_EQ(commits(), expected);
  EXPECT_EQ(workers.error(), "");
}

TEST_P(FileWorkersTest, AFailedWorkIsNotCommittedAndTheEarliestFailureIsTold) {
  host::FileWorkers workers(GetParam());
  for (int job = 0; job < 6; ++job) {
    const bool fails = job == 2 || job == 4;
    workers.post([fails, job] { return fails ? "job " + std::to_string(job) : std::string(); },
                 [this, job] {
                   commit(job);
                   return std::string();
                 });
  }
  workers.wait();
  EXPECT_EQ(commits(), (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(workers.error(), "job 2");
}

INSTANTIATE_TEST_SUITE_P(Threads, FileWorkersTest, ::testing::Values(0u, 1u, 3u),
                         [](const auto& param_info) { return std::to_string(param_info.param) + "_threads"; });

// Work that ends out of order: the first job's work finishes only after the
// second's has run. The commits keep the posted order, and of two failures
// the first job's is told, though the second failed earlier in time.
struct OutOfOrderCase {
  const char* first_error;
  const char* second_error;
  std::vector<int> commits;
  const char* told;
};

class FileWorkersOutOfOrder : public ::testing::TestWithParam<OutOfOrderCase> {};

TEST_P(FileWorkersOutOfOrder, PostedOrderHolds) {
  const OutOfOrderCase c = GetParam();
  host::FileWorkers workers(2);
  std::promise<void> second_done;
  std::shared_future<void> second = second_done.get_future().share();
  std::vector<int> commits;  // commits run one at a time
  workers.post(
      [second, &c] {
        second.wait();
        return std::string(c.first_error);
      },
      [&] {
        commits.push_back(0);
        return std::string();
      });
  workers.post(
      [&] {
        second_done.set_value();
        return std::string(c.second_error);
      },
      [&] {
        commits.push_back(1);
        return std::string();
      });
  workers.wait();
  EXPECT_EQ(commits, c.commits);
  EXPECT_EQ(workers.error(), c.told);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWorkersOutOfOrder,
                         ::testing::Values(OutOfOrderCase{"", "", {0, 1}, ""},
                                           OutOfOrderCase{"first", "second", {}, "first"},
                                           OutOfOrderCase{"", "second", {0}, "second"}),
    [](const auto& i) {
      const auto failed = [](const char* error) { return *error ? "fails" : "works"; };
      return test::case_name("first", failed(i.param.first_error), "second", failed(i.param.second_error));
    });

}  // namespace
