// The text a frame-script worker runs: the user's code, a line break, then our wrapper, which
// answers the host's "feed" and "flush" messages. The user's code comes first so the line and
// column of its errors are its own.

export const NOT_DEFINED = "未定义 frame(buf) 函数 / frame(buf) is not defined";
export const INVALID_RETURN = "frame() 返回值无效 / invalid return value: ";
/** Unframed bytes a worker holds before it lets them go as one frame. */
export const HOLD_LIMIT = 65536;

/** Random base-36 digits, then the time in base 36; marks the wrapper's own messages. */
export function newToken(): string {
  const random = new Uint32Array(2);
  crypto.getRandomValues(random);
  return (
    random[0].toString(36) + random[1].toString(36) + Date.now().toString(36)
  );
}

// Runs in the worker after the user's code. Plain ES5-style text: it is never bundled.
// Invalid values are described in a bounded way, so a huge array cannot become a huge message.
const WRAPPER = `;(function (token) {
  "use strict";
  if (typeof frame !== "function") throw new Error(${JSON.stringify(NOT_DEFINED)});
  var post = self.postMessage.bind(self);
  var held = new Uint8Array(0);
  function join(a, b) {
    if (a.length === 0) return b;
    var out = new Uint8Array(a.length + b.length);
    out.set(a, 0);
    out.set(b, a.length);
    return out;
  }
  function describe(v) {
    var t = typeof v;
    if (v === null || t === "number" || t === "boolean" || t === "undefined" || t === "bigint") return String(v);
    if (t === "string") return v.length > 40 ? v.slice(0, 40) + "..." : v;
    if (Array.isArray(v)) return "[array of " + v.length + "]";
    return "[" + t + "]";
  }
  function feed(data, collect) {
    var buf = join(held, data);
    var frames = [];
    var dropped = [];
    var at = 0;
    while (at < buf.length) {
      var n = frame(buf.slice(at));
      if (typeof n !== "number" || !Number.isInteger(n) || Math.abs(n) > buf.length - at)
        throw new Error(${JSON.stringify(INVALID_RETURN)} + describe(n));
      if (n === 0) break;
      if (n > 0) frames.push(buf.slice(at, at + n));
      else if (collect) dropped.push(buf.slice(at, at - n));
      at += Math.abs(n);
    }
    held = at === 0 ? buf : buf.slice(at);
    if (held.length > ${HOLD_LIMIT}) {
      frames.push(held);
      held = new Uint8Array(0);
    }
    post({ shell: token, type: "frames", frames: frames, dropped: dropped, pending: held.length });
  }
  self.onmessage = function (event) {
    var m = event.data;
    if (!m || typeof m !== "object") return;
    if (m.type === "feed") {
      feed(m.data instanceof Uint8Array ? m.data : new Uint8Array(0), m.collect === true);
    } else if (m.type === "flush") {
      var rest = held;
      held = new Uint8Array(0);
      post({ shell: token, type: "rest", data: rest });
    }
  };
  post({ shell: token, type: "ready" });
})(`;

/** The worker program for `code`, answering only under `token`. */
export function workerProgram(code: string, token: string): string {
  return `${code}\n${WRAPPER}${JSON.stringify(token)});\n`;
}

// Skips white space and comments from `at`; returns the next index.
function skipBlank(code: string, at: number): number {
  for (;;) {
    const rest = code.slice(at);
    const blank = /^(\s+|\/\/[^\n]*|\/\*[\s\S]*?\*\/)/.exec(rest);
    if (!blank) return at;
    at += blank[0].length;
  }
}

/** Whether the code opens with a directive prologue that holds "use strict". */
export function hasStrictDirective(code: string): boolean {
  let at = skipBlank(code, 0);
  for (;;) {
    const literal = /^("(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')/.exec(
      code.slice(at),
    );
    if (!literal) return false;
    if (literal[0].slice(1, -1) === "use strict") return true;
    at = skipBlank(code, at + literal[0].length);
    if (code[at] === ";") at = skipBlank(code, at + 1);
  }
}

/** What a syntax check prepends: it stops the code before it runs. */
export function syntaxPrefix(code: string): string {
  return hasStrictDirective(code) ? "'use strict';throw 0;" : "throw 0;";
}
