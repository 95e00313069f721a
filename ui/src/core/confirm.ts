// The modal confirm dialog: one at a time, keyboard-driven, focus returned on close.

import { translate } from "../i18n/language";

export interface ConfirmOptions {
  title?: string;
  message?: string;
  detail?: string;
  okText?: string;
  cancelText?: string;
  /** Only the OK button. */
  alert?: boolean;
}

let open = false;

function textLine(className: string, text: string | undefined): HTMLElement {
  const el = document.createElement("div");
  el.className = className;
  el.textContent = text ?? "";
  return el;
}

function button(className: string, text: string): HTMLButtonElement {
  const el = document.createElement("button");
  el.type = "button";
  el.className = className;
  el.textContent = text;
  return el;
}

/** True while a confirm dialog is shown; the shortcut and settings keys stand back then. */
export function confirmOpen(): boolean {
  return open;
}

export function confirmDialog(options: ConfirmOptions = {}): Promise<boolean> {
  if (open) return Promise.resolve(false);
  open = true;
  const previous =
    document.activeElement instanceof HTMLElement
      ? document.activeElement
      : null;

  const overlay = document.createElement("div");
  overlay.className = "tb-modal-overlay";
  const box = document.createElement("div");
  box.className = "tb-modal";
  box.setAttribute("role", "dialog");
  box.setAttribute("aria-modal", "true");
  box.append(
    textLine("tb-modal-title", options.title),
    textLine("tb-modal-message", options.message),
    textLine("tb-modal-detail", options.detail),
  );
  const row = document.createElement("div");
  row.className = "tb-modal-buttons";
  const cancel = button(
    "tb-modal-cancel",
    options.cancelText ?? translate("update.cancel", "取消"),
  );
  const ok = button("tb-modal-ok", options.okText ?? "OK");
  if (!options.alert) row.append(cancel);
  row.append(ok);
  box.append(row);
  overlay.append(box);
  document.body.append(overlay);

  return new Promise<boolean>((resolve) => {
    const finish = (answer: boolean) => {
      document.removeEventListener("keydown", onKey, true);
      overlay.remove();
      open = false;
      previous?.focus();
      resolve(answer);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") finish(false);
      else if (e.key === "Enter") finish(document.activeElement !== cancel);
      else if (e.key === "Tab") {
        if (!options.alert)
          (document.activeElement === ok ? cancel : ok).focus();
        else ok.focus();
      } else return;
      e.preventDefault();
      e.stopPropagation();
    };
    document.addEventListener("keydown", onKey, true);
    overlay.addEventListener("click", (e) => {
      if (e.target === overlay) finish(false);
    });
    cancel.addEventListener("click", () => finish(false));
    ok.addEventListener("click", () => finish(true));
    ok.focus();
  });
}
