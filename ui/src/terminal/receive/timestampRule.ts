// Where timestamps go in displayed text, and whether the next text starts a line.

import type { Role } from "./logEntry";

export interface Stamped {
  text: string;
  /** Whether the text after this one starts a line. */
  lineStart: boolean;
}

const INNER_BREAK = /\n(?=[\s\S])/g;

/**
 * Echo and system lines always end a line; received text ends one when it ends with LF, and
 * empty received text leaves the state as it was. With timestamps on, every line begun inside
 * the text gets the prefix, and so does its start when it starts a line (echo and system lines
 * always).
 */
export function stampText(
  role: Role,
  text: string,
  ts: string | null,
  lineStart: boolean,
  showTs: boolean,
): Stamped {
  const next =
    role !== "rx" ? true : text === "" ? lineStart : text.endsWith("\n");
  if (!showTs || !ts || text === "") return { text, lineStart: next };
  const prefix = `[${ts}] `;
  let out = text.includes("\n")
    ? text.replace(INNER_BREAK, `\n${prefix}`)
    : text;
  if (role !== "rx" || lineStart) out = prefix + out;
  return { text: out, lineStart: next };
}
