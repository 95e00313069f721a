// Which message an open failure gets, from the error's code and text.

export interface OpenFailureMessage {
  key:
    | "toast.openPermission"
    | "toast.openAccess"
    | "toast.openBusy"
    | "toast.openMissing"
    | "toast.openInvalid"
    | "toast.openFailed";
  /** The "{0}" argument: the device path, or the error's message for "toast.openFailed". */
  arg: string;
}

export interface FailureFacts {
  code?: string;
  message: string;
}

/** First matching row wins; `code` is compared upper-cased, `message` lower-cased. */
export function openFailureMessage(
  error: FailureFacts,
  path: string,
): OpenFailureMessage {
  const code = (error.code ?? "").toUpperCase();
  const text = error.message.toLowerCase();
  const has = (...parts: string[]) => parts.some((p) => text.includes(p));
  const about = (key: OpenFailureMessage["key"]) => ({ key, arg: path });

  if (["EACCES", "EPERM", "ERROR.SERIAL.PERMISSION"].includes(code))
    return about("toast.openPermission");
  if (
    code === "ERROR.SERIAL.ACCESS" ||
    has("access denied", "access is denied")
  )
    return about("toast.openAccess");
  if (code === "EBUSY" || code === "ERROR.SERIAL.BUSY" || has("resource busy"))
    return about("toast.openBusy");
  if (has("permission denied")) return about("toast.openPermission");
  // The core's own codes come last in their rows: on Linux the system text alone does not
  // always name the cause ("No such device" for an unplugged adapter).
  if (
    has("file not found", "no such file", "cannot find") ||
    code === "ENOENT" ||
    code === "ERROR.SERIAL.MISSING"
  )
    return about("toast.openMissing");
  if (
    has("invalid argument") ||
    code === "EINVAL" ||
    code === "ERROR.SERIAL.CONFIG"
  )
    return about("toast.openInvalid");
  return { key: "toast.openFailed", arg: error.message };
}
