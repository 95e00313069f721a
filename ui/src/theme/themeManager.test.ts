import { beforeEach, describe, expect, it, vi } from "vitest";
import { createThemeManager } from "./themeManager";
import { installThemeStyles } from "./themeStyles";

function manager() {
  const notify = vi.fn(() => Promise.resolve());
  const m = createThemeManager(() => document.body, notify);
  return { m, notify };
}

describe("theme manager", () => {
  beforeEach(() => {
    document.head.innerHTML = "";
    delete document.body.dataset.theme;
    installThemeStyles();
  });

  it("applies an unknown id as light, and the same theme only once", () => {
    const { m, notify } = manager();
    m.setTheme("no-such-theme");
    m.setTheme("light");
    expect(document.body.dataset.theme).toBe("light");
    expect(notify).toHaveBeenCalledTimes(1);
    expect(notify).toHaveBeenCalledWith("light", "#ffffff", "#1d1d1f");
    expect(m.getCurrent()).toBe("light");
  });

  it("tells the core the computed colours of the new theme", () => {
    const { m, notify } = manager();
    m.setTheme("dusk");
    expect(notify).toHaveBeenLastCalledWith("dusk", "#333946", "#e5e9f0");
  });

  it("calls listeners in order, survives a throwing one, and unregisters", () => {
    const { m } = manager();
    const seen: string[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    m.onDidChangeTheme(() => {
      throw new Error("boom");
    });
    const off = m.onDidChangeTheme((id: string) => seen.push(`a:${id}`));
    m.onDidChangeTheme((id: string, e: { type: string }) =>
      seen.push(`b:${id}:${e.type}`),
    );
    expect(m.onDidChangeTheme("not a function")).toBeTypeOf("function");
    m.setTheme("dark");
    off();
    m.setTheme("moss");
    expect(seen).toEqual(["a:dark", "b:dark:dark", "b:moss:dark"]);
    expect(error).toHaveBeenCalledWith(
      "[theme] listener error:",
      expect.any(Error),
    );
    error.mockRestore();
  });

  it("writes a failed notification to the console", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const m = createThemeManager(
      () => document.body,
      () => Promise.reject(new Error("down")),
    );
    m.setTheme("dark");
    await Promise.resolve();
    await Promise.resolve();
    expect(error).toHaveBeenCalledWith(
      "[theme] notify backend failed:",
      expect.any(Error),
    );
    error.mockRestore();
  });
});
