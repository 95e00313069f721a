import { beforeEach, describe, expect, it } from "vitest";
import { confirmDialog } from "./confirm";

const key = (k: string) =>
  document.dispatchEvent(
    new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }),
  );
const q = (sel: string) => document.querySelector<HTMLElement>(sel);

describe("confirm dialog", () => {
  let opener: HTMLButtonElement;

  beforeEach(() => {
    document.body.innerHTML = `<button id="opener">open</button>`;
    opener = document.getElementById("opener") as HTMLButtonElement;
    opener.focus();
  });

  it("shows texts, focuses OK, answers Enter with true and gives focus back", async () => {
    const answer = confirmDialog({ title: "T", message: "M", okText: "Yes" });
    expect(q(".tb-modal")?.getAttribute("role")).toBe("dialog");
    expect(q(".tb-modal-title")?.textContent).toBe("T");
    expect(q(".tb-modal-detail")?.textContent).toBe("");
    expect(q(".tb-modal-cancel")?.textContent).toBe("取消");
    expect(document.activeElement).toBe(q(".tb-modal-ok"));
    key("Enter");
    expect(await answer).toBe(true);
    expect(q(".tb-modal-overlay")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("answers a second request with false while one is shown", async () => {
    const first = confirmDialog({ message: "one" });
    expect(await confirmDialog({ message: "two" })).toBe(false);
    expect(document.querySelectorAll(".tb-modal")).toHaveLength(1);
    key("Escape");
    expect(await first).toBe(false);
  });

  it.each([
    ["Tab then Enter on Cancel", () => (key("Tab"), key("Enter")), false],
    ["a click on the overlay", () => q(".tb-modal-overlay")?.click(), false],
    [
      "a click inside the box",
      () => (q(".tb-modal-message")?.click(), key("Enter")),
      true,
    ],
    ["the Cancel button", () => q(".tb-modal-cancel")?.click(), false],
    ["the OK button", () => q(".tb-modal-ok")?.click(), true],
  ])("resolves on %s", async (_name, act, expected) => {
    const answer = confirmDialog({ message: "m" });
    act();
    expect(await answer).toBe(expected);
  });

  it("shows only OK in alert mode and keeps Tab on it", async () => {
    const answer = confirmDialog({ message: "m", alert: true });
    expect(q(".tb-modal-cancel")).toBeNull();
    key("Tab");
    expect(document.activeElement).toBe(q(".tb-modal-ok"));
    key("Enter");
    expect(await answer).toBe(true);
  });

  it("keeps handled keys from other listeners", async () => {
    let reached = 0;
    const spy = () => reached++;
    document.addEventListener("keydown", spy);
    const answer = confirmDialog({});
    key("Escape");
    await answer;
    key("Escape");
    document.removeEventListener("keydown", spy);
    expect(reached).toBe(1);
  });
});
