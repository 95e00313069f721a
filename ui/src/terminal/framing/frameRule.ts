// Turns the receive-framing controls into the rule and idle timeout the core is configured with.

import { byteUtil } from "../../core/bytes";
import type { FrameRule } from "../../core/contract";

export type FrameMode = "timeout" | "protocol" | "custom" | "script";

export interface RuleFields {
  autoFrame: boolean;
  frameMode: FrameMode;
  frameKind: string;
  frameHead: string;
  frameTail: string;
  frameLength: string;
  lenOffset: string;
  lenType: string;
  lenAdjust: string;
}

export interface BuiltRule {
  rule: FrameRule;
  valid: boolean;
}

export const DEFAULT_TIMEOUT_MS = 100;
const TIMEOUT_MIN = 1;
const TIMEOUT_MAX = 60000;
const MAX_DELIMITER_BYTES = 16;

/** Anything other than the three named modes is the idle-timeout mode. */
export function frameModeOf(value: string): FrameMode {
  return value === "protocol" || value === "custom" || value === "script"
    ? value
    : "timeout";
}

/** Optional spaces, an optional minus, digits, optional spaces; anything else is NaN. */
export function numberField(text: string): number {
  return /^\s*-?\d+\s*$/.test(text) ? Number(text.trim()) : NaN;
}

/** Parsed leniently as an integer, 100 when not a number, clamped to 1…60000. */
export function clampTimeout(text: string): number {
  const n = Number.parseInt(text, 10);
  if (Number.isNaN(n)) return DEFAULT_TIMEOUT_MS;
  return Math.min(TIMEOUT_MAX, Math.max(TIMEOUT_MIN, n));
}

function inRange(n: number, lo: number, hi: number): boolean {
  return n >= lo && n <= hi;
}

function hexBytes(text: string): number[] | null {
  try {
    return Array.from(byteUtil.fromHex(text));
  } catch {
    return null;
  }
}

const TIMEOUT_RULE: FrameRule = { kind: "timeout" };

/** The rule for the controls; an invalid custom rule is reported and replaced by the idle rule. */
export function buildFrameRule(f: RuleFields): BuiltRule {
  if (!f.autoFrame || f.frameMode !== "custom")
    return { rule: TIMEOUT_RULE, valid: true };
  const invalid: BuiltRule = { rule: TIMEOUT_RULE, valid: false };
  if (f.frameKind === "fixed") {
    const length = numberField(f.frameLength);
    return inRange(length, 1, 65536)
      ? { rule: { kind: "fixed", length }, valid: true }
      : invalid;
  }
  if (f.frameKind === "length") {
    const offset = numberField(f.lenOffset);
    const adjust = numberField(f.lenAdjust);
    if (!inRange(offset, 0, 1024) || !(Math.abs(adjust) <= 65536))
      return invalid;
    const width =
      f.lenType === "u8"
        ? 1
        : f.lenType === "u16le" || f.lenType === "u16be"
          ? 2
          : 4;
    return {
      rule: {
        kind: "length",
        offset,
        width,
        bigEndian: f.lenType.endsWith("be"),
        adjust,
      },
      valid: true,
    };
  }
  const head = hexBytes(f.frameHead);
  const tail = hexBytes(f.frameTail);
  if (!head || !tail) return invalid;
  if (head.length > MAX_DELIMITER_BYTES || tail.length > MAX_DELIMITER_BYTES)
    return invalid;
  if (head.length === 0 && tail.length === 0) return invalid;
  return { rule: { kind: "delimiter", head, tail }, valid: true };
}

/** Identical settings give the same key, so an unchanged rule is not sent again. */
export function framingKey(timeoutMs: number, rule: FrameRule): string {
  return JSON.stringify([timeoutMs, JSON.stringify(rule)]);
}
