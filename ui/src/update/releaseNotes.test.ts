import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LAST_VERSION_KEY, WELCOME_KEY, notesDue } from "./releaseNotes";

describe("release notes after an update", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["an older last-seen version", "1.6.0", "done", true],
    ["the same version", "1.6.1", "done", false],
    ["no version after onboarding", null, "done", true],
    ["a fresh installation", null, null, false],
  ] as const)("%s", (_name, last, welcome, due) => {
    if (last) localStorage.setItem(LAST_VERSION_KEY, last);
    if (welcome) localStorage.setItem(WELCOME_KEY, welcome);
    expect(notesDue(localStorage, "1.6.1")).toBe(due);
    expect(localStorage.getItem(LAST_VERSION_KEY)).toBe("1.6.1");
    expect(notesDue(localStorage, "1.6.1")).toBe(false);
  });

  it("stops when storage fails", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
    } as unknown as Storage;
    expect(notesDue(broken, "1.6.1")).toBeNull();
  });
});

describe("the notes dialog", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it("shows the version's notes once with only an OK button", async () => {
    vi.resetModules();
    localStorage.clear();
    localStorage.setItem(LAST_VERSION_KEY, "1.5.0");
    const { showReleaseNotes } = await import("./releaseNotes");
    const shown = showReleaseNotes("## 1.6.1 (x)\n- Better\n", "1.6.1");
    await Promise.resolve();
    expect(document.querySelector(".tb-modal-title")?.textContent).toBe(
      "已更新到 v1.6.1",
    );
    expect(document.querySelector(".tb-modal-message")?.textContent).toBe(
      "本次更新内容：",
    );
    expect(document.querySelector(".tb-modal-detail")?.textContent).toBe(
      "- Better",
    );
    const buttons = document.querySelectorAll(".tb-modal button");
    expect(Array.from(buttons, (b) => b.textContent)).toEqual(["知道了"]);
    (buttons[0] as HTMLButtonElement).click();
    await shown;
    await showReleaseNotes("## 1.6.1 (x)\n- Better\n", "1.6.1");
    expect(document.querySelector(".tb-modal")).toBeNull();
  });
});
