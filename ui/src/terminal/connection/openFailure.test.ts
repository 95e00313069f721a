import { describe, expect, it } from "vitest";
import { openFailureMessage } from "./openFailure";

const PATH = "/dev/ttyUSB0";

describe("open failure message", () => {
  it.each([
    ["EACCES", "whatever", "toast.openPermission"],
    ["eperm", "x", "toast.openPermission"],
    [
      "error.serial.permission",
      "Serial port permission denied: cannot open /dev/ttyUSB0: Permission denied (os error 13)",
      "toast.openPermission",
    ],
    ["error.serial.access", "x", "toast.openAccess"],
    [undefined, "Access is denied.", "toast.openAccess"],
    ["error.serial.io", "ACCESS DENIED by policy", "toast.openAccess"],
    [
      "error.serial.busy",
      "Serial port is busy: Device or resource busy (os error 16)",
      "toast.openBusy",
    ],
    ["EBUSY", "x", "toast.openBusy"],
    ["error.serial.io", "Device or resource busy", "toast.openBusy"],
    // access wins over busy, busy over a permission text
    ["error.serial.access", "resource busy", "toast.openAccess"],
    ["error.serial.busy", "permission denied", "toast.openBusy"],
    [
      "error.serial.io",
      "Permission denied (os error 13)",
      "toast.openPermission",
    ],
    [
      "error.serial.missing",
      "cannot open /dev/ttyUSB0: No such file or directory (os error 2)",
      "toast.openMissing",
    ],
    [
      "error.serial.missing",
      "cannot open /dev/ttyUSB0: No such device (os error 19)",
      "toast.openMissing",
    ],
    ["ENOENT", "x", "toast.openMissing"],
    [undefined, "udev: cannot find the device node", "toast.openMissing"],
    [
      "error.serial.config",
      "Invalid argument (os error 22)",
      "toast.openInvalid",
    ],
    ["EINVAL", "x", "toast.openInvalid"],
    ["error.serial.config", "unsupported data bits: 9", "toast.openInvalid"],
  ])("code %j, message %j → %s with the path", (code, message, key) => {
    expect(openFailureMessage({ code, message }, PATH)).toEqual({
      key,
      arg: PATH,
    });
  });

  it.each([
    [
      "error.net.open",
      "Network connection failed: 127.0.0.1:9: Connection refused",
    ],
    ["error.ble.open", "Bluetooth connection failed: no Bluetooth adapter"],
    [undefined, "something else"],
  ])("anything else (%j) shows the message itself", (code, message) => {
    expect(openFailureMessage({ code, message }, PATH)).toEqual({
      key: "toast.openFailed",
      arg: message,
    });
  });
});
