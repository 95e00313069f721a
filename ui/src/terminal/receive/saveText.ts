// The text that "Save data" writes, and its file name.

import { displayText, type LogEntry } from "./logEntry";
import { stampText } from "./timestampRule";

/** Every entry as displayed, each echo or system line on a line of its own. */
export function saveText(
  entries: readonly LogEntry[],
  showTs: boolean,
): string {
  const parts: string[] = [];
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
      parts.push(stamped.text);
      endsWithBreak = stamped.text.endsWith("\n");
    } else {
      if (!endsWithBreak) parts.push("\n");
      parts.push(stamped.text);
      if (!stamped.text.endsWith("\n")) parts.push("\n");
      endsWithBreak = true;
    }
    lineStart = stamped.lineStart;
  }
  return parts.join("");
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
