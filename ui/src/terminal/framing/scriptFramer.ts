// What the receive framing needs from frame scripts. Without a script framer (tests of the
// routing alone) Script mode frames by the core's idle timeout, as after a failure.

import { translate } from "../../i18n/language";

/** Frames it cuts, and bytes it lets go, reach the frames callback it was made with. */
export interface ScriptFramer {
  /** A worker runs and no failure is recorded. */
  readonly active: boolean;
  /** Starts the code, or keeps the framer when the code is unchanged and it runs or failed. */
  setCode(code: string): void;
  /** Starts the code afresh. */
  restart(code: string): void;
  /** A fresh worker with the same code, once the outstanding answers are in. */
  renew(): void;
  feed(bytes: Uint8Array): void;
  /** Ends a burst: what the script holds becomes a frame. */
  flush(): void;
  /** Stops the script; its remaining bytes become frames. */
  finish(): void;
  /** Forgets every byte and starts the same code again. */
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
  active: false,
  setCode: () => {},
  restart: () => {},
  renew: () => {},
  feed: () => {},
  flush: () => {},
  finish: () => {},
  reset: () => {},
};

export const noScripts: ScriptSource = {
  scripts: () => [],
  active: () => null,
};

export interface ScriptFailure {
  message: string;
  /** 0 when unknown. */
  line: number;
  col: number;
}

/** The system line announcing that framing fell back to the idle timeout. */
export function scriptFailureLine(failure: ScriptFailure): string {
  const where =
    failure.line > 0
      ? translate("sys.script.at", undefined, failure.line, failure.col)
      : "";
  const message =
    failure.message === "timeout"
      ? translate("sys.script.timeout")
      : failure.message === "flood"
        ? translate("sys.script.flood")
        : failure.message;
  return `${translate("sys.script.failed", undefined, where + message)}\n`;
}
