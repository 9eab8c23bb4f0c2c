// What a build host may lack that a few end-to-end tests need (a minimal
// chroot has no devpts, a container may have no /dev/full, the optional
// tools may not be installed). Each check returns why a test cannot run
// here, or "" when it can; the test skips with that reason:
//   SKIP_IF_LACKING(test::lacks_pseudo_terminal());
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test {

// script(1) on PATH and a pseudo-terminal that can be made (openpty).
std::string lacks_pseudo_terminal();
// /dev/full, which fails every write with "No space left on device".
std::string lacks_full_device();
// A program by name on PATH, or by its absolute path.
std::string lacks_program(const std::string& program);

}  // namespace test

#define SKIP_IF_LACKING(check)                            \
  if (const std::string lack_ = (check); !lack_.empty()) \
  GTEST_SKIP() << lack_
