// Turns every failure into an Error whose message is readable in the current language.

import { translate } from "../i18n/language";
import type { ErrorObject } from "./ipc";

/** An error raised by the core, keeping its dotted code. */
export class CoreError extends Error {
  readonly code: string;
  readonly detail: string;

  constructor(code: string, detail = "") {
    const text = translate(code, code);
    super(detail ? `${text}: ${detail}` : text);
    this.name = "CoreError";
    this.code = code;
    this.detail = detail;
  }
}

function isErrorObject(value: unknown): value is ErrorObject {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { code?: unknown }).code === "string"
  );
}

export function normalizeError(failure: unknown): Error {
  if (failure instanceof Error) return failure;
  if (isErrorObject(failure)) {
    const detail = failure.params?.detail;
    return new CoreError(
      failure.code,
      typeof detail === "string" ? detail : "",
    );
  }
  return new Error(String(failure));
}

/** The message of any thrown value, in the current language when the error has a catalog key. */
export function messageOf(failure: unknown): string {
  if (!(failure instanceof Error)) return String(failure);
  const key = (failure as { messageKey?: unknown }).messageKey;
  return typeof key === "string"
    ? translate(key, failure.message)
    : failure.message;
}
