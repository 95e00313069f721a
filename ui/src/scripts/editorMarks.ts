// Where a syntax error is marked: one character at its line and column, kept inside the text.

import type { Diagnostic } from "@codemirror/lint";
import type { Text } from "@codemirror/state";
import type { ErrorInfo } from "./workerHost";

export function errorRange(
  doc: Text,
  line: number,
  col: number,
): { from: number; to: number } {
  if (doc.length === 0) return { from: 0, to: 0 };
  const l = doc.line(Math.min(Math.max(line, 1), doc.lines));
  const from = Math.min(l.from + Math.max(col, 1) - 1, doc.length - 1);
  return { from: Math.max(from, 0), to: Math.max(from, 0) + 1 };
}

export function errorDiagnostic(doc: Text, info: ErrorInfo): Diagnostic {
  return {
    ...errorRange(doc, info.line, info.col),
    severity: "error",
    message: info.message,
  };
}
