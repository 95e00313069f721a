import { describe, expect, it } from "vitest";
import { setLanguage } from "../i18n/language";
import { byteUtil } from "./bytes";
import { CoreError, messageOf, normalizeError } from "./errors";

describe("normalizeError", () => {
  it("passes an Error unchanged", () => {
    const e = new TypeError("boom");
    expect(normalizeError(e)).toBe(e);
  });

  it.each([
    [
      { code: "error.serial.closed", params: { detail: "" } },
      "串口未连接",
      "error.serial.closed",
    ],
    [{ code: "error.save" }, "保存失败", "error.save"],
    [
      { code: "error.made.up", params: { detail: "d" } },
      "error.made.up: d",
      "error.made.up",
    ],
    ["plain text", "plain text", undefined],
    [42, "42", undefined],
  ])("turns %j into message %j", (failure, message, code) => {
    const e = normalizeError(failure) as Error & { code?: string };
    expect(e).toBeInstanceOf(Error);
    expect(e.message).toBe(message);
    expect(e.code).toBe(code);
  });

  it("keeps the text facts beside the detail, and only those", () => {
    const e = normalizeError({
      code: "error.serial.busy",
      params: { detail: "d", holder: "ModemManager", holderPid: "812", n: 3 },
    }) as CoreError;
    expect(e.facts).toEqual({ holder: "ModemManager", holderPid: "812" });
    expect(e.detail).toBe("d");
    expect((normalizeError({ code: "error.save" }) as CoreError).facts).toEqual(
      {},
    );
  });

  it("keeps the detail apart from the message", () => {
    const e = new CoreError("error.serial.busy", "EBUSY");
    expect(e.detail).toBe("EBUSY");
    expect(e.message).toBe("串口被占用: EBUSY");
  });
});

describe("messageOf", () => {
  it.each([
    [
      "en",
      "Invalid HEX: enter bytes as pairs of hexadecimal digits (e.g. AA 55)",
    ],
    ["zh", "HEX 格式错误：请输入两位一组的十六进制字节（如 AA 55）"],
  ])(
    "gives malformed hexadecimal in the current language (%s)",
    (lang, text) => {
      setLanguage(lang);
      let thrown: unknown;
      try {
        byteUtil.fromHex("A 55");
      } catch (e) {
        thrown = e;
      }
      expect(messageOf(thrown)).toBe(text);
      setLanguage("zh");
    },
  );
});
