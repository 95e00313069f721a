#include "comm_settings.hpp"

namespace quillon::driver {

DCB make_dcb(const SerialConfig& config, DCB dcb) {
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = config.baud_rate;
  dcb.ByteSize = config.data_bits;
  dcb.StopBits = config.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  switch (config.parity) {
    case Parity::none:
      dcb.Parity = NOPARITY;
      break;
    case Parity::odd:
      dcb.Parity = ODDPARITY;
      break;
    case Parity::even:
      dcb.Parity = EVENPARITY;
      break;
  }
  dcb.fBinary = TRUE;
  dcb.fParity = config.parity == Parity::none ? FALSE : TRUE;
  // Bytes with a parity error are passed on as they came; nothing is replaced or dropped.
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;

  const FlowControl flow = flow_control(config);
  dcb.fOutxCtsFlow = flow == FlowControl::hardware ? TRUE : FALSE;
  dcb.fRtsControl = flow == FlowControl::hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  const BOOL software = flow == FlowControl::software ? TRUE : FALSE;
  dcb.fOutX = software;
  dcb.fInX = software;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

COMMTIMEOUTS make_timeouts(DWORD read_ms) {
  COMMTIMEOUTS t{};
  // MAXDWORD interval and multiplier with a constant: return at once with what is there, else
  // wait up to the constant for the first byte.
  t.ReadIntervalTimeout = MAXDWORD;
  t.ReadTotalTimeoutMultiplier = MAXDWORD;
  t.ReadTotalTimeoutConstant = read_ms;
  t.WriteTotalTimeoutMultiplier = 0;
  t.WriteTotalTimeoutConstant = 0;
  return t;
}

}  // namespace quillon::driver
