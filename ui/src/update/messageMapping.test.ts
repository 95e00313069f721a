import { afterEach, describe, expect, it, vi } from "vitest";
import { setLanguage, translate } from "../i18n/language";
import { mapUpdateError, updateErrorKey } from "./messageMapping";

describe("update failure messages", () => {
  afterEach(() => setLanguage("zh"));

  it.each([
    ["check", "The signature verification failed", "update.error.signature"],
    [
      "install",
      "invalid updater public key: wrong length",
      "update.error.signature",
    ],
    ["install", "PubKey mismatch", "update.error.signature"],
    [
      "check",
      "Could not fetch a valid release JSON from the remote",
      "update.error.metadata",
    ],
    [
      "check",
      "Could not fetch a valid release JSON from the remote: HTTP 404",
      "update.error.metadata",
    ],
    ["check", "no releases found", "update.error.metadata"],
    ["check", "Invalid value in JSON", "update.error.metadata"],
    ["check", "missing field for platform", "update.error.metadata"],
    ["check", "error sending request", "update.error.network"],
    [
      "check",
      "error sending request for url (x): Couldn't connect to server",
      "update.error.network",
    ],
    ["check", "Couldn't resolve host name", "update.error.network"],
    ["check", "request timed out", "update.error.network"],
    ["check", "Timeout was reached", "update.error.network"],
    ["check", "the device is offline", "update.error.network"],
    [
      "install",
      "download interrupted: Timeout was reached",
      "update.error.download",
    ],
    ["install", "error decoding response body", "update.error.download"],
    ["install", "body read error", "update.error.download"],
    ["install", "unexpected EOF", "update.error.download"],
    ["install", "something else", "update.error.install"],
    ["open", "something else", "update.error.open"],
    ["check", "something else", "update.error.check"],
    // Signature wins over a download word, download over metadata.
    ["install", "download interrupted: signature", "update.error.signature"],
    ["install", "download interrupted: HTTP 404", "update.error.download"],
  ] as const)("%s: %s -> %s", (stage, message, key) => {
    expect(updateErrorKey(stage, message)).toBe(key);
  });

  it("keeps the unconfigured text as it is in either language", () => {
    for (const lang of ["zh", "en"]) {
      setLanguage(lang);
      const text = translate("update.unconfigured");
      expect(updateErrorKey("check", text)).toBe("update.unconfigured");
      expect(mapUpdateError("check", new Error(text))).toBe(text);
    }
  });

  it("logs the stage and the message as a warning and answers the catalog text", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    setLanguage("en");
    expect(
      mapUpdateError(
        "install",
        new Error("更新失败，请重试: signature verification failed"),
      ),
    ).toBe(
      "Update signature verification failed. Installation aborted; please download again.",
    );
    expect(warn).toHaveBeenCalledWith(
      "update install: 更新失败，请重试: signature verification failed",
    );
    warn.mockRestore();
  });
});
