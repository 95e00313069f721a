// The two matcher builders shared by the filter views and the stream panel: a highlighter that
// gives the [start, end) ranges to mark in a text, and a tester that tells whether it matches.

export type Range = [number, number];
export type Highlighter = (text: string) => Range[];
export type Tester = (text: string) => boolean;

/** Most ranges one line gets highlighted. */
export const MAX_RANGES = 500;

export type Compiled = { ok: true; re: RegExp } | { ok: false; error: string };

/** The user's expression; a syntax error comes back as its message, never as a throw. */
export function compileFilter(
  text: string,
  caseSens: boolean,
  global: boolean,
): Compiled {
  try {
    const flags = (global ? "g" : "") + (caseSens ? "" : "i");
    return { ok: true, re: new RegExp(text, flags) };
  } catch (e) {
    const message = e instanceof Error ? e.message : String(e);
    // The engine's text repeats what the interface already says around it.
    return {
      ok: false,
      error: message.replace(/^Invalid regular expression:\s*/i, ""),
    };
  }
}

/** The "|"-separated keywords, trimmed, empty ones dropped; lower-cased unless case-sensitive. */
export function keywordsOf(text: string, caseSens: boolean): string[] {
  const parts = text
    .split("|")
    .map((p) => p.trim())
    .filter((p) => p !== "");
  return caseSens ? parts : parts.map((p) => p.toLowerCase());
}

/** Sorted by start, overlapping or touching ranges joined. */
export function mergeRanges(ranges: Range[]): Range[] {
  const sorted = [...ranges].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const out: Range[] = [];
  for (const [s, e] of sorted) {
    const last = out[out.length - 1];
    if (last && s <= last[1]) last[1] = Math.max(last[1], e);
    else out.push([s, e]);
  }
  return out;
}

function keywordRanges(text: string, words: readonly string[]): Range[] {
  const ranges: Range[] = [];
  for (const word of words) {
    for (
      let at = text.indexOf(word);
      at >= 0;
      at = text.indexOf(word, at + word.length)
    ) {
      ranges.push([at, at + word.length]);
      if (ranges.length >= MAX_RANGES * words.length) break;
    }
  }
  return mergeRanges(ranges);
}

function regexRanges(text: string, re: RegExp): Range[] {
  const ranges: Range[] = [];
  re.lastIndex = 0;
  for (let m = re.exec(text); m !== null; m = re.exec(text)) {
    if (m[0] === "") {
      // An empty match marks nothing; step past it so the scan moves on.
      re.lastIndex = m.index + 1;
      if (re.lastIndex > text.length) break;
      continue;
    }
    ranges.push([m.index, m.index + m[0].length]);
    if (ranges.length >= MAX_RANGES) break;
  }
  return ranges;
}

/**
 * The highlighter for a filter text, or null for a blank text, no keywords or a bad expression.
 * `onError` hears the expression's error message (null when the text is fine).
 */
export function buildHighlighter(
  text: string,
  regex: boolean,
  caseSens: boolean,
  onError?: (message: string | null) => void,
): Highlighter | null {
  onError?.(null);
  if (text.trim() === "") return null;
  if (regex) {
    const c = compileFilter(text, caseSens, true);
    if (!c.ok) {
      onError?.(c.error);
      return null;
    }
    return (line) => regexRanges(line, c.re);
  }
  const words = keywordsOf(text, caseSens);
  if (words.length === 0) return null;
  return (line) => keywordRanges(caseSens ? line : line.toLowerCase(), words);
}

/** The predicate for a filter text, or null for a blank text, no keywords or a bad expression. */
export function buildTester(
  text: string,
  regex: boolean,
  caseSens: boolean,
): Tester | null {
  if (text.trim() === "") return null;
  if (regex) {
    const c = compileFilter(text, caseSens, false);
    if (!c.ok) return null;
    return (line) => c.re.test(line);
  }
  const words = keywordsOf(text, caseSens);
  if (words.length === 0) return null;
  return caseSens
    ? (line) => words.some((w) => line.includes(w))
    : (line) => {
        const lower = line.toLowerCase();
        return words.some((w) => lower.includes(w));
      };
}

/** Regular-expression characters escaped, for a search that takes its keyword literally. */
export function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\/-]/g, "\\$&");
}
