import { describe, expect, it } from "vitest";
import { deviceModifyCommand, parseAddress } from "./deviceCommand";

const hex = (bytes: Uint8Array) =>
  Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join(" ");

describe("device memory command", () => {
  it.each([
    ["0x1000", "int16", "-123", "aa 01 10 00 04 ff 85 43"],
    ["0x1000", "uint8", "255", "aa 01 10 00 01 ff bb"],
    ["0x1000", "int8", "-128", "aa 01 10 00 02 80 3d"],
    ["0x1000", "uint16", "65535", "aa 01 10 00 03 ff ff bc"],
    ["0x1000", "uint32", "4294967295", "aa 01 10 00 05 ff ff ff ff bc"],
    ["0x1000", "int32", "-2147483648", "aa 01 10 00 06 80 00 00 00 41"],
    ["0x1000", "float", "1.5", "aa 01 10 00 07 3f c0 00 00 c1"],
    ["4096", "int16", "+7", "aa 01 10 00 04 00 07 c6"],
    ["0XFFfF", "uint8", "0", "aa 01 ff ff 01 00 aa"],
    ["0", "float", "-.5e0", "aa 01 00 00 07 bf 00 00 00 71"],
  ])("%s %s %s sends %s", (address, type, value, expected) => {
    const result = deviceModifyCommand(address, type, value);
    expect(result.ok && hex(result.bytes)).toBe(expected);
  });

  it.each([
    ["", "uint8", "1", "mod.err.addrEmpty", "warning"],
    ["0x10", "uint8", "", "mod.err.addrEmpty", "warning"],
    ["65536", "uint8", "1", "mod.err.addrInvalid", "error"],
    ["0x10000", "uint8", "1", "mod.err.addrInvalid", "error"],
    ["-1", "uint8", "1", "mod.err.addrInvalid", "error"],
    ["0x", "uint8", "1", "mod.err.addrInvalid", "error"],
    ["1a", "uint8", "1", "mod.err.addrInvalid", "error"],
    ["0x10", "uint8", "256", "mod.err.uint8", "error"],
    ["0x10", "uint8", "-1", "mod.err.uint8", "error"],
    ["0x10", "int8", "128", "mod.err.int8", "error"],
    ["0x10", "int8", "-129", "mod.err.int8", "error"],
    ["0x10", "uint16", "65536", "mod.err.uint16", "error"],
    ["0x10", "int16", "32768", "mod.err.int16", "error"],
    ["0x10", "int16", "-32769", "mod.err.int16", "error"],
    ["0x10", "uint32", "4294967296", "mod.err.uint32", "error"],
    ["0x10", "int32", "2147483648", "mod.err.int32", "error"],
    ["0x10", "int32", "-2147483649", "mod.err.int32", "error"],
    ["0x10", "int16", "1.5", "mod.err.int16", "error"],
    ["0x10", "uint8", "0x10", "mod.err.uint8", "error"],
    ["0x10", "float", "3.5e38", "mod.err.float", "error"],
    ["0x10", "float", "abc", "mod.err.float", "error"],
    ["0x10", "float", "Infinity", "mod.err.float", "error"],
    ["0x10", "float", "1.", "ok", ""],
    ["0x10", "double", "1", "mod.err.type", "error"],
  ])("%s %s %j: %s", (address, type, value, key, level) => {
    const result = deviceModifyCommand(address, type, value);
    if (key === "ok") expect(result.ok).toBe(true);
    else expect(result).toEqual({ ok: false, key, level });
  });

  it.each([
    ["0x1000", 4096],
    ["0xffff", 65535],
    ["00012", 12],
    [" 12", null],
    ["0b11", null],
  ])("address %j reads as %s", (text, expected) => {
    expect(parseAddress(text)).toBe(expected);
  });
});
