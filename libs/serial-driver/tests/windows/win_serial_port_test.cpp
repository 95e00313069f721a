#include "win_serial_port.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/port_list.hpp"

namespace quillon::driver {
namespace {

TEST(WinSerialPort, NamesGoToTheDeviceNamespace) {
  EXPECT_EQ(device_namespace_path("COM3"), "\\\\.\\COM3");
  EXPECT_EQ(device_namespace_path("COM12"), "\\\\.\\COM12");  // above 9 only opens this way
  EXPECT_EQ(device_namespace_path("\\\\.\\COM4"), "\\\\.\\COM4");
  EXPECT_EQ(device_namespace_path("\\\\?\\usb#vid_1a86"), "\\\\?\\usb#vid_1a86");
}

TEST(WinSerialPort, WritePiecesAreAboutASecondOfTheLine) {
  EXPECT_EQ(write_piece_size(9600), 960u);
  EXPECT_EQ(write_piece_size(115200), 11520u);
  EXPECT_EQ(write_piece_size(300), 64u);          // never byte by byte
  EXPECT_EQ(write_piece_size(12000000), 65536u);  // never the whole of a huge buffer
}

TEST(WinSerialPort, APortThatDoesNotExistIsMissing) {
  auto opened = open_device("COM219", SerialConfig{});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().code, "error.serial.missing");
  EXPECT_EQ(opened.error().detail.rfind("cannot open COM219: ", 0), 0u);
  EXPECT_NE(opened.error().detail.find("(os error 2)"), std::string::npos);
}

TEST(WinPortList, ListsSerialPortsOnlyInNaturalOrder) {
  auto ports = list_ports();
  ASSERT_TRUE(ports) << ports.error().detail;
  for (const PortInfo& p : ports.value()) {
    SCOPED_TRACE(p.path);
    EXPECT_FALSE(p.path.empty());
    EXPECT_NE(p.path.rfind("LPT", 0), 0u);  // parallel ports are not listed
    // USB ports carry both ids; others carry nothing but the name.
    EXPECT_EQ(p.vendor_id.has_value(), p.product_id.has_value());
    if (!p.vendor_id) {
      EXPECT_FALSE(p.manufacturer || p.friendly_name);
    }
  }
  EXPECT_TRUE(std::is_sorted(
      ports.value().begin(), ports.value().end(),
      [](const PortInfo& a, const PortInfo& b) { return natural_less(a.path, b.path); }));
}

}  // namespace
}  // namespace quillon::driver
