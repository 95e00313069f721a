// Which key presses a shortcut may take from the page: text entry and focused controls keep
// their plain keys, so typing "A" or pressing Space on a button does what it always does.

const EDITABLE_INPUT_TYPES = new Set([
  "text",
  "search",
  "email",
  "number",
  "password",
  "tel",
  "url",
  "date",
  "datetime-local",
  "month",
  "time",
  "week",
  "",
]);

const BUTTON_ROLES = new Set(["button", "radio", "checkbox", "option", "tab"]);

export function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement
  )
    return true;
  if (target instanceof HTMLInputElement)
    return EDITABLE_INPUT_TYPES.has(target.type.toLowerCase());
  return target.isContentEditable;
}

export function isButtonLike(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement) return !isEditable(target);
  const tag = target.tagName;
  if (tag === "BUTTON" || tag === "A" || tag === "SUMMARY") return true;
  return BUTTON_ROLES.has(target.getAttribute("role") ?? "");
}

/** The press stays with the page instead of running its shortcut. */
export function leftToPage(
  e: Pick<KeyboardEvent, "target" | "ctrlKey" | "metaKey">,
  confirmShown: boolean,
): boolean {
  if (confirmShown) return true;
  const command = e.ctrlKey || e.metaKey;
  if (command) return false;
  return isEditable(e.target) || isButtonLike(e.target);
}
