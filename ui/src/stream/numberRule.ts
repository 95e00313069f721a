// The number texts that JSON values and FireWater parts may carry.

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
const INFINITY = /^[+-]?Infinity$/;
const PREFIXED = /^0(?:[xX][0-9a-fA-F]+|[bB][01]+|[oO][0-7]+)$/;

/**
 * Surrounding white space ignored; empty is 0; decimals with sign, fraction and exponent,
 * "Infinity" with a sign, and unsigned 0x/0b/0o integers are numbers; null for anything else.
 */
export function parseNumber(text: string): number | null {
  const t = text.trim();
  if (t === "") return 0;
  if (DECIMAL.test(t) || INFINITY.test(t) || PREFIXED.test(t)) return Number(t);
  return null;
}
