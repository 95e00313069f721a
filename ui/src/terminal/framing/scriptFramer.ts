// What the receive framing needs from frame scripts. Until frame scripts exist, the script
// framer never runs, so Script mode frames by the core's idle timeout, as after a failure.

import { translate } from "../../i18n/language";

export interface ScriptFramer {
  readonly running: boolean;
  /** Starts the code, or keeps the framer when the code is unchanged and it runs or failed. */
  start(code: string): void;
  /** Starts the code afresh. */
  restart(code: string): void;
  /** A fresh worker with the same code. */
  renew(): void;
  feed(bytes: Uint8Array): Uint8Array[];
  /** Ends a burst: what the script holds becomes frames. */
  flush(): Uint8Array[];
  /** Stops the script; its remaining bytes become frames. */
  finish(): Uint8Array[];
  reset(): void;
}

export interface FrameScript {
  id: string;
  name: string;
  code: string;
}

export interface ScriptSource {
  scripts(): readonly FrameScript[];
  active(): FrameScript | null;
}

export const inactiveScriptFramer: ScriptFramer = {
  running: false,
  start: () => {},
  restart: () => {},
  renew: () => {},
  feed: () => [],
  flush: () => [],
  finish: () => [],
  reset: () => {},
};

export const noScripts: ScriptSource = {
  scripts: () => [],
  active: () => null,
};

export interface ScriptFailure {
  message: string;
  line?: number;
  column?: number;
}

/** The system line announcing that framing fell back to the idle timeout. */
export function scriptFailureLine(failure: ScriptFailure): string {
  const where =
    failure.line !== undefined
      ? translate("sys.script.at", undefined, failure.line, failure.column ?? 0)
      : "";
  const message =
    failure.message === "timeout"
      ? translate("sys.script.timeout")
      : failure.message;
  return `${translate("sys.script.failed", undefined, where + message)}\n`;
}
