// Whether Ctrl (or Cmd) is physically held: a touchpad pinch sets the wheel event's Ctrl flag
// without any key, and only key events tell the two apart.

let held = false;
let installed = false;

function install(): void {
  if (installed || typeof window === "undefined") return;
  installed = true;
  const update = (e: KeyboardEvent) => {
    held = e.ctrlKey || e.metaKey;
  };
  window.addEventListener("keydown", update, true);
  window.addEventListener("keyup", update, true);
  window.addEventListener("blur", () => {
    held = false;
  });
}

export function ctrlHeld(): boolean {
  install();
  return held;
}

export function forgetHeldKeys(): void {
  held = false;
}

install();
