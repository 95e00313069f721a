// Short notices stacked at the top right; at most three at a time.

export type ToastKind = "info" | "success" | "warning" | "error";

const MAX_TOASTS = 3;
const SHOW_DELAY_MS = 10;
const VISIBLE_MS = 3000;
const FADE_MS = 300;

const shown: HTMLElement[] = [];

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

export function showToast(text: string, kind: ToastKind = "info"): void {
  if (shown.length >= MAX_TOASTS) dismiss(shown[0]);
  const el = document.createElement("div");
  el.className = `toast toast-${kind}`;
  el.setAttribute("role", kind === "error" ? "alert" : "status");
  el.textContent = text;
  container().appendChild(el);
  shown.push(el);
  setTimeout(() => el.classList.add("visible"), SHOW_DELAY_MS);
  setTimeout(() => dismiss(el), SHOW_DELAY_MS + VISIBLE_MS);
}
