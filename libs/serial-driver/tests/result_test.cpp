/*
 * Checks the error text built from an errno value and the two states of a result, value or error.
 */
#include "quillon/serial-driver/result.hpp"

#include <cerrno>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(OsErrorText, AppendsTheErrnoNumber) {
  EXPECT_EQ(os_error_text(EBUSY), "Device or resource busy (os error 16)");
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
}

TEST(ResultTest, HoldsValueOrError) {
  Result<int> good = 7;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), 7);

  Result<int> bad = Error{"error.serial.io", "device closed"};
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().code, "error.serial.io");

  // A Status has no value to carry, so a default-constructed one means success.
  Status fine;
  EXPECT_TRUE(fine.ok());
}

}  // namespace
}  // namespace quillon
