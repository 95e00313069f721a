// Short notices stacked at the top right; at most three at a time. A notice that is already
// shown is not stacked again: it stays up for the full time from its latest repeat.

export type ToastKind = "info" | "success" | "warning" | "error";

const MAX_TOASTS = 3;
const SHOW_DELAY_MS = 10;
const VISIBLE_MS = 3000;
const FADE_MS = 300;

const shown: HTMLElement[] = [];
const hideTimers = new WeakMap<HTMLElement, ReturnType<typeof setTimeout>>();

function container(): HTMLElement {
  let box = document.getElementById("toastStack");
  if (!box) {
    box = document.createElement("div");
    box.id = "toastStack";
    box.className = "toast-stack";
    document.body.appendChild(box);
  }
  return box;
}

function dismiss(el: HTMLElement): void {
  const at = shown.indexOf(el);
  if (at < 0) return;
  shown.splice(at, 1);
  el.classList.remove("visible");
  setTimeout(() => el.remove(), FADE_MS);
}

function hideLater(el: HTMLElement, ms: number): void {
  const previous = hideTimers.get(el);
  if (previous !== undefined) clearTimeout(previous);
  hideTimers.set(
    el,
    setTimeout(() => dismiss(el), ms),
  );
}

export function showToast(text: string, kind: ToastKind = "info"): void {
  const same = shown.find(
    (el) => el.textContent === text && el.classList.contains(`toast-${kind}`),
  );
  if (same) return hideLater(same, VISIBLE_MS);
  if (shown.length >= MAX_TOASTS) dismiss(shown[0]);
  const el = document.createElement("div");
  el.className = `toast toast-${kind}`;
  el.setAttribute("role", kind === "error" ? "alert" : "status");
  el.textContent = text;
  container().appendChild(el);
  shown.push(el);
  setTimeout(() => el.classList.add("visible"), SHOW_DELAY_MS);
  hideLater(el, SHOW_DELAY_MS + VISIBLE_MS);
}
