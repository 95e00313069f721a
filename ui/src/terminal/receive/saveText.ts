// The text that "Save data" writes, and its file name.

import { displayText, type LogEntry } from "./logEntry";
import { stampText } from "./timestampRule";

/** Every entry as displayed, each echo or system line on a line of its own. */
export function saveText(
  entries: readonly LogEntry[],
  showTs: boolean,
): string {
  return Array.from(saveTextParts(entries, showTs)).join("");
}

/**
 * The same text built in slices of about `sliceChars` characters, with a pause for the page
 * between slices: a full log in hexadecimal is some 200 MB of text.
 */
export async function saveTextInSlices(
  entries: readonly LogEntry[],
  showTs: boolean,
  sliceChars = 1 << 21,
): Promise<string> {
  const parts: string[] = [];
  let chars = 0;
  for (const part of saveTextParts(entries, showTs)) {
    parts.push(part);
    chars += part.length;
    if (chars >= sliceChars) {
      chars = 0;
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }
  return parts.join("");
}

function* saveTextParts(
  entries: readonly LogEntry[],
  showTs: boolean,
): Generator<string> {
  let lineStart = true;
  let endsWithBreak = true;
  for (const entry of entries) {
    const stamped = stampText(
      entry.type,
      displayText(entry),
      entry.ts,
      lineStart,
      showTs,
    );
    if (stamped.text === "") continue;
    if (entry.type === "rx") {
      yield stamped.text;
      endsWithBreak = stamped.text.endsWith("\n");
    } else {
      if (!endsWithBreak) yield "\n";
      yield stamped.text;
      if (!stamped.text.endsWith("\n")) yield "\n";
      endsWithBreak = true;
    }
    lineStart = stamped.lineStart;
  }
}

function two(n: number): string {
  return String(n).padStart(2, "0");
}

/** "serial-" + local YYYYMMDD-HHMMSS + ".txt". */
export function saveFileName(date: Date): string {
  const day = `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}`;
  const time = `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
  return `serial-${day}-${time}.txt`;
}
