// The main of the Windows test programs: GoogleTest's own, with the tests that need what only
// Linux has left out of listing and running. CTest reports each left-out test as skipped, with
// its reason, through entries of its own.
#include <string>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string left_out = QUILLON_LINUX_ONLY_TESTS;
  if (!left_out.empty()) {
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    GTEST_FLAG_SET(filter, filter + left_out);
  }
  return RUN_ALL_TESTS();
}
