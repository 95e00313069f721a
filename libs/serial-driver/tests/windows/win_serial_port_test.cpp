#include "win_serial_port.hpp"

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"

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

}  // namespace
}  // namespace quillon::driver
