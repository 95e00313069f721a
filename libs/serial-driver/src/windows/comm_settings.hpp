// The line settings of a serial port in the form the Win32 communications API takes: the
// control block for a SerialConfig, and the read and write time-outs of an open port.
// Plain values; computed before anything touches the port, so they can be checked on their own.
#pragma once

#include <windows.h>

#include "quillon/serial-driver/serial_config.hpp"

namespace quillon::driver {

// `current` is what the driver reported for the port; fields the configuration does not speak
// for (event characters, buffer limits the driver chose) keep their values.
DCB make_dcb(const SerialConfig& config, DCB current);

// A read returns as soon as anything has arrived, or after `read_ms` with nothing; writes have
// no time-out of their own (the caller bounds them and can cut them short).
COMMTIMEOUTS make_timeouts(DWORD read_ms);

}  // namespace quillon::driver
