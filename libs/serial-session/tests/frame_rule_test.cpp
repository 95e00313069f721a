/*
 * Checks which framing settings the store accepts and which it keeps. Limits are tried on both
 * sides where it matters, such as a timeout of 60000 and 60001. A refused call must leave the
 * stored settings alone, and a call with an older generation is dropped without an error.
 */
#include "quillon/serial-session/frame_rule.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quillon::session {
namespace {

TEST(FramingSettingsStore, RefusesSettingsOutOfBounds) {
  struct Case {
    std::string name;
    std::uint64_t timeout_ms;
    FrameRule rule;
    std::optional<Error> error;
  };
  const std::vector<std::uint8_t> sixteen(16, 1);
  const std::vector<std::uint8_t> seventeen(17, 1);
  // The timeout is checked first, so timeout 0 with an empty delimiter gives error.serial.framing.
  // The detail is the timeout even when the rule is at fault: FixedRule{0} with timeout 50 reports
  // "50". A delimiter may leave out its head or its tail, but not both.
  const Case cases[] = {
      {"timeout 0", 0, TimeoutRule{}, Error{"error.serial.framing", "0"}},
      {"timeout 1", 1, TimeoutRule{}, std::nullopt},
      {"timeout 60000", 60000, TimeoutRule{}, std::nullopt},
      {"timeout 60001", 60001, TimeoutRule{}, Error{"error.serial.framing", "60001"}},
      {"timeout checked before the rule", 0, DelimiterRule{}, Error{"error.serial.framing", "0"}},
      {"delimiter both empty", 50, DelimiterRule{}, Error{"error.serial.frameRule", "50"}},
      {"delimiter head only", 50, DelimiterRule{{1}, {}}, std::nullopt},
      {"delimiter 16 bytes", 50, DelimiterRule{sixteen, sixteen}, std::nullopt},
      {"delimiter 17 bytes", 50, DelimiterRule{{}, seventeen},
       Error{"error.serial.frameRule", "50"}},
      {"fixed 0", 50, FixedRule{0}, Error{"error.serial.frameRule", "50"}},
      {"fixed 65536", 50, FixedRule{65536}, std::nullopt},
      {"fixed 65537", 50, FixedRule{65537}, Error{"error.serial.frameRule", "50"}},
      {"length offset 1024", 50, LengthRule{1024, 4, true, -65536}, std::nullopt},
      {"length offset 1025", 50, LengthRule{1025, 1, true, 0},
       Error{"error.serial.frameRule", "50"}},
      {"length width 3", 50, LengthRule{0, 3, true, 0}, Error{"error.serial.frameRule", "50"}},
      {"length adjust 65537", 50, LengthRule{0, 2, true, 65537},
       Error{"error.serial.frameRule", "50"}},
      {"length adjust -65537", 50, LengthRule{0, 2, true, -65537},
       Error{"error.serial.frameRule", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store for each case, so a refused call can be compared with the default settings.
    FramingSettingsStore store;
    const Status s = store.configure(c.timeout_ms, c.rule, 1);
    ASSERT_EQ(s.ok(), !c.error.has_value());
    if (c.error) {
      EXPECT_EQ(s.error(), *c.error);
      EXPECT_EQ(store.get(), FramingSettings{});  // unchanged
    } else {
      EXPECT_EQ(store.get(),
                (FramingSettings{c.rule, static_cast<std::uint32_t>(c.timeout_ms), 1}));
    }
  }
}

TEST(FramingSettingsStore, OlderGenerationIsIgnored) {
  FramingSettingsStore store;
  ASSERT_TRUE(store.configure(200, FixedRule{4}, 5).ok());
  // Generation 4 comes after 5 and is ignored, yet the call succeeds: ok does not mean the
  // settings were stored.
  ASSERT_TRUE(store.configure(300, TimeoutRule{}, 4).ok());
  EXPECT_EQ(store.get(), (FramingSettings{FixedRule{4}, 200, 5}));
  ASSERT_TRUE(store.configure(300, TimeoutRule{}, 5).ok());  // the same generation is current
  EXPECT_EQ(store.get(), (FramingSettings{TimeoutRule{}, 300, 5}));
}

}  // namespace
}  // namespace quillon::session
