/*
 * Checks the port listing against whatever the test machine has, and its two helpers, natural
 * ordering and USB id formatting, against fixed tables. The listing test checks rules instead of
 * names, so it also passes on a machine without ports.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "quillon/serial-driver/port_list.hpp"

namespace quillon::driver {
namespace {

TEST(PortList, ListsOnlyDeviceNodesInNaturalOrder) {
  const Result<std::vector<PortInfo>> ports = list_ports();
  ASSERT_TRUE(ports.ok()) << ports.error().detail;
  for (const PortInfo& p : ports.value()) {
    SCOPED_TRACE(p.path);
    // rfind() with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(p.path.rfind("/dev/", 0), 0u);
    EXPECT_EQ(p.path.find("/dev/tty0"), std::string::npos);  // no virtual consoles
    // Non-USB ports carry the path only; USB ids are always complete.
    if (!p.vendor_id) {
      EXPECT_FALSE(p.manufacturer || p.friendly_name || p.product_id);
    } else {
      EXPECT_EQ(p.vendor_id->size(), 4u);
    }
  }
  EXPECT_TRUE(std::is_sorted(
      ports.value().begin(), ports.value().end(),
      [](const PortInfo& a, const PortInfo& b) { return natural_less(a.path, b.path); }));
}

TEST(PortList, NaturalOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Digit runs compare as numbers: 2 comes before 10, though '1' sorts before '2' as a character.
  // Equal paths must give false, as sorting needs a strict order.
  const Case cases[] = {
      {"/dev/ttyUSB2", "/dev/ttyUSB10", true}, {"/dev/ttyUSB10", "/dev/ttyUSB2", false},
      {"/dev/ttyACM0", "/dev/ttyUSB0", true},  {"/dev/ttyS9", "/dev/ttyS10", true},
      {"/dev/ttyUSB1", "/dev/ttyUSB1", false}, {"/dev/tty", "/dev/ttyS0", true},
      {"/dev/ttyUSB01", "/dev/ttyUSB2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(natural_less(c.a, c.b), c.less);
  }
}

TEST(PortList, UsbIdsAreFourUpperCaseHexDigits) {
  struct Case {
    const char* raw;
    std::optional<std::string> text;
  };
  // A trailing newline is dropped and short ids are padded, "abc" to "0ABC"; empty, five-digit and
  // non-hex texts give no id.
  const Case cases[] = {
      {"1a86", "1A86"},   {"0403", "0403"},        {"7523\n", "7523"},     {"abc", "0ABC"},
      {"", std::nullopt}, {"12345", std::nullopt}, {"xyz1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(usb_id_text(c.raw), c.text);
  }
}

}  // namespace
}  // namespace quillon::driver
