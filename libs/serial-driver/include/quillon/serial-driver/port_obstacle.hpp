// What the system, not the program, puts in the way of a serial port: the group that owns a
// device node the user may not open, or the process that holds a busy port (ModemManager or
// brltty often grab a new adapter). Read from the device node and /proc; blocking file reads,
// any thread.
#pragma once

#include <optional>
#include <string>

#include "quillon/serial-driver/result.hpp"

namespace quillon::driver {

// The group whose members may read and write the node, by name (its number when it has none).
// Nothing when the node is missing or its group bits would not grant access anyway.
std::optional<std::string> device_group(const std::string& path);

struct PortHolder {
  int pid = 0;
  std::string name;  // the process's command name, as /proc/<pid>/comm has it
};

// The other process that keeps the device: the owner of a lock on its node, else any process
// with it open (the lowest pid). This process never counts; openers are found only among the
// processes whose descriptors this user may see.
std::optional<PortHolder> find_port_holder(const std::string& path);

// When the holder cannot be seen (it runs as another user): a running program known to take new
// serial adapters for itself (ModemManager, brltty), the lowest pid first.
std::optional<PortHolder> find_port_suspect();

// Adds the hint to a failed serial open: for "error.serial.permission" the group to join (as
// params "group" and a sentence in the detail), for "error.serial.busy" the holder (params
// "holder" and "holderPid", or else, unless this process has it open itself, "suspect" and
// "suspectPid"). Other errors, and facts that cannot be found, leave it unchanged.
void explain_open_failure(Error& error, const std::string& path);

}  // namespace quillon::driver
