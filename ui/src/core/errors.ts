// Turns every failure into an Error whose message is readable in the current language.

import { translate } from "../i18n/language";
import type { ErrorObject } from "./ipc";

export type ErrorFacts = Readonly<Record<string, string>>;

/** An error raised by the core, keeping its dotted code and the facts beside its detail. */
export class CoreError extends Error {
  readonly code: string;
  readonly detail: string;
  readonly facts: ErrorFacts;

  constructor(code: string, detail = "", facts: ErrorFacts = {}) {
    const text = translate(code, code);
    super(detail ? `${text}: ${detail}` : text);
    this.name = "CoreError";
    this.code = code;
    this.detail = detail;
    this.facts = facts;
  }
}

/** The text-valued params other than `detail`. */
function factsOf(params: ErrorObject["params"]): ErrorFacts {
  const facts: Record<string, string> = {};
  for (const [name, value] of Object.entries(params ?? {})) {
    if (name !== "detail" && typeof value === "string") facts[name] = value;
  }
  return facts;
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
      factsOf(failure.params),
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
