// Making script workers, and reading their error events as the error info the views show.

/** A failure of a frame script; `line` and `col` are 0 when unknown. */
export interface ErrorInfo {
  message: string;
  line: number;
  col: number;
}

/** What the framer and the test runs need of a worker; a test can stand in for it. */
export interface ScriptWorker {
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: unknown): void;
  terminate(): void;
}

export type WorkerFactory = (program: string) => ScriptWorker;

// A script can throw any text; the receive view and the status line show a bounded one.
const MESSAGE_LIMIT = 300;

export const TIMEOUT = "timeout";
/** The script sent the page more messages of its own than it can take. */
export const FLOOD = "flood";

export function errorInfo(message: unknown, line = 0, col = 0): ErrorInfo {
  let text = typeof message === "string" ? message : "";
  if (text.startsWith("Uncaught ")) text = text.slice("Uncaught ".length);
  if (text.length > MESSAGE_LIMIT) text = text.slice(0, MESSAGE_LIMIT) + "…";
  const whole = (n: unknown) =>
    typeof n === "number" && Number.isInteger(n) && n > 0 ? n : 0;
  return { message: text || "Error", line: whole(line), col: whole(col) };
}

export function errorEventInfo(event: ErrorEvent): ErrorInfo {
  return errorInfo(event.message, event.lineno, event.colno);
}

/** A dedicated worker from the program text; its object URL is released at once. */
export const blobWorker: WorkerFactory = (program) => {
  const url = URL.createObjectURL(
    new Blob([program], { type: "text/javascript" }),
  );
  try {
    return new Worker(url);
  } finally {
    URL.revokeObjectURL(url);
  }
};

/** A worker whose creation failed reports that as its one error, like a script error would. */
export function startWorker(
  factory: WorkerFactory,
  program: string,
): ScriptWorker | ErrorInfo {
  try {
    return factory(program);
  } catch (e) {
    return errorInfo(e instanceof Error ? e.message : String(e));
  }
}

/** A message of the wrapper under `token`: a plain object carrying it. */
export function ownMessage(
  data: unknown,
  token: string,
): { type: string; [key: string]: unknown } | null {
  if (typeof data !== "object" || data === null) return null;
  const m = data as Record<string, unknown>;
  if (m.shell !== token || typeof m.type !== "string") return null;
  return m as { type: string };
}
