/*
 * Checks two separate steps with plain strings: parse_acceleration turns option text into a
 * choice, and decide_acceleration settles that choice against a renderer name. No graphics context
 * is needed, because the renderer is passed in as text.
 */
#include "shell/acceleration.hpp"

#include <gtest/gtest.h>

namespace quillon::shell {
namespace {

TEST(Acceleration, SoftwareRenderersTurnCompositingOffUnlessChosen) {
  struct Case {
    Acceleration choice;
    const char* renderer;
    Acceleration expected;
  };
  // The renderer name matters only for automatic; always and never come back unchanged. The
  // radeonsi row contains "LLVM 15.0.6" just like the llvmpipe row, so a match on "LLVM" alone
  // would fail here.
  const Case cases[] = {
      {Acceleration::automatic, "llvmpipe (LLVM 15.0.6, 256 bits)", Acceleration::never},
      {Acceleration::automatic, "softpipe", Acceleration::never},
      {Acceleration::automatic, "Software Rasterizer", Acceleration::never},
      {Acceleration::automatic, "Google SwiftShader", Acceleration::never},
      {Acceleration::automatic, "", Acceleration::never},  // no GL context at all
      {Acceleration::automatic, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Acceleration::always},
      {Acceleration::automatic, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)",
       Acceleration::always},
      {Acceleration::always, "llvmpipe (LLVM 15.0.6, 256 bits)", Acceleration::always},
      {Acceleration::never, "NVIDIA GeForce RTX 3060/PCIe/SSE2", Acceleration::never},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(decide_acceleration(c.choice, c.renderer), c.expected);
  }
}

// Matching is case sensitive: "Never" and empty text give nullopt instead of falling back to
// automatic.
TEST(Acceleration, OptionTexts) {
  EXPECT_EQ(parse_acceleration("auto"), Acceleration::automatic);
  EXPECT_EQ(parse_acceleration("always"), Acceleration::always);
  EXPECT_EQ(parse_acceleration("never"), Acceleration::never);
  EXPECT_EQ(parse_acceleration("Never"), std::nullopt);
  EXPECT_EQ(parse_acceleration(""), std::nullopt);
}

}  // namespace
}  // namespace quillon::shell
