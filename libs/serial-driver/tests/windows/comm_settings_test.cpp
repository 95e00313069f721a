/*
 * Checks, without opening a port, how a SerialConfig becomes a Win32 DCB and how a read time-out
 * becomes COMMTIMEOUTS. make_dcb takes the configuration and a current DCB to build on. A blank
 * current block shows what the configuration sets, and a prefilled one shows what is carried over
 * unchanged.
 */
#include "comm_settings.hpp"

#include <gtest/gtest.h>

namespace quillon::driver {
namespace {

SerialConfig config(std::uint32_t baud, std::uint8_t data, std::uint8_t stop, Parity parity,
                    bool rtscts, bool xonxoff) {
  return SerialConfig{baud, data, stop, parity, rtscts, xonxoff};
}

TEST(CommSettings, ControlBlockForEachConfiguration) {
  // With both kinds of flow control asked for, the expected block has CTS flow and the RTS
  // handshake on and XON/XOFF off, so the two never run together.
  const struct {
    const char* name;
    SerialConfig config;
    BYTE byte_size, stop_bits, parity;
    bool parity_check, cts_flow, xon_xoff;
    DWORD rts_control;
  } rows[] = {
      {"8N1", config(115200, 8, 1, Parity::none, false, false), 8, ONESTOPBIT, NOPARITY, false,
       false, false, RTS_CONTROL_ENABLE},
      {"7E2", config(9600, 7, 2, Parity::even, false, false), 7, TWOSTOPBITS, EVENPARITY, true,
       false, false, RTS_CONTROL_ENABLE},
      {"5O1", config(300, 5, 1, Parity::odd, false, false), 5, ONESTOPBIT, ODDPARITY, true, false,
       false, RTS_CONTROL_ENABLE},
      {"hardware flow", config(921600, 8, 1, Parity::none, true, false), 8, ONESTOPBIT, NOPARITY,
       false, true, false, RTS_CONTROL_HANDSHAKE},
      {"hardware wins over software", config(57600, 8, 1, Parity::none, true, true), 8, ONESTOPBIT,
       NOPARITY, false, true, false, RTS_CONTROL_HANDSHAKE},
      {"software flow", config(19200, 8, 1, Parity::none, false, true), 8, ONESTOPBIT, NOPARITY,
       false, false, true, RTS_CONTROL_ENABLE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const DCB dcb = make_dcb(r.config, DCB{});
    // Win32 expects the structure's own size here before the block is handed to SetCommState.
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, r.config.baud_rate);
    EXPECT_EQ(dcb.ByteSize, r.byte_size);
    EXPECT_EQ(dcb.StopBits, r.stop_bits);
    EXPECT_EQ(dcb.Parity, r.parity);
    EXPECT_EQ(dcb.fParity != 0, r.parity_check);
    EXPECT_EQ(dcb.fOutxCtsFlow != 0, r.cts_flow);
    EXPECT_EQ(dcb.fRtsControl, r.rts_control);
    EXPECT_EQ(dcb.fOutX != 0, r.xon_xoff);
    EXPECT_EQ(dcb.fInX != 0, r.xon_xoff);
    // Windows supports binary mode only, so this flag has to be set whatever the configuration
    // says.
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_FALSE(dcb.fAbortOnError);  // a line error must not stall every later read
    EXPECT_FALSE(dcb.fNull);          // zero bytes are data
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
  }
}

TEST(CommSettings, AnyBaudRateIsPassedOn) {
  // Neither rate has a CBR_ constant in the Windows headers; the field takes the plain number, and
  // the driver decides whether it can run at it.
  EXPECT_EQ(make_dcb(config(250000, 8, 1, Parity::none, false, false), DCB{}).BaudRate, 250000u);
  EXPECT_EQ(make_dcb(config(31250, 8, 1, Parity::none, false, false), DCB{}).BaudRate, 31250u);
}

TEST(CommSettings, DriverFieldsOutsideTheConfigurationStay) {
  // Plays the part of the settings a driver already holds. The limits and the event character must
  // survive, while XonChar and XoffChar start at zero here and so can only get their values from
  // make_dcb.
  DCB current{};
  current.XonLim = 2048;
  current.XoffLim = 512;
  current.EvtChar = 0x7e;
  const DCB dcb = make_dcb(config(9600, 8, 1, Parity::none, false, true), current);
  EXPECT_EQ(dcb.XonLim, 2048);
  EXPECT_EQ(dcb.XoffLim, 512);
  EXPECT_EQ(dcb.EvtChar, 0x7e);
  EXPECT_EQ(dcb.XonChar, 0x11);
  EXPECT_EQ(dcb.XoffChar, 0x13);
}

TEST(CommSettings, ReadsReturnWhatArrivedOrWaitTheReadTimeOut) {
  const COMMTIMEOUTS t = make_timeouts(20);
  // MAXDWORD in both fields, with a constant between zero and MAXDWORD, is a special case of
  // Win32: a read returns at once with the bytes already buffered, or else waits for the first
  // byte, here up to 20 ms, and then times out.
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 20u);
  // Two zeros mean that writes have no total time-out, so a slow line does not cut a long write
  // short.
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
}

}  // namespace
}  // namespace quillon::driver
