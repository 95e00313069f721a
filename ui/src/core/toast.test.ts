import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { showToast } from "./toast";

const texts = () =>
  Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent);
const visible = () =>
  Array.from(document.querySelectorAll(".toast.visible")).map(
    (t) => t.textContent,
  );

describe("showToast", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.body.innerHTML = "";
  });
  afterEach(() => {
    vi.runAllTimers();
    vi.useRealTimers();
  });

  it("shows a toast after 10 ms, hides it after 3 s and removes it 300 ms later", () => {
    showToast("saved", "success");
    expect(document.querySelector(".toast-success")?.getAttribute("role")).toBe(
      "status",
    );
    expect(visible()).toEqual([]);
    vi.advanceTimersByTime(10);
    expect(visible()).toEqual(["saved"]);
    vi.advanceTimersByTime(3000);
    expect(visible()).toEqual([]);
    expect(texts()).toEqual(["saved"]);
    vi.advanceTimersByTime(300);
    expect(texts()).toEqual([]);
  });

  it("makes a fourth toast remove the oldest of three", () => {
    for (const t of ["a", "b", "c"]) showToast(t);
    vi.advanceTimersByTime(10);
    showToast("d", "error");
    expect(visible()).toEqual(["b", "c"]);
    vi.advanceTimersByTime(300);
    expect(texts()).toEqual(["b", "c", "d"]);
    expect(document.querySelector(".toast-error")?.getAttribute("role")).toBe(
      "alert",
    );
  });

  it("merges a repeat of a shown toast and keeps it up from the repeat on", () => {
    showToast("Nothing to send", "warning");
    vi.advanceTimersByTime(2000);
    showToast("Nothing to send", "warning");
    showToast("Nothing to send", "info");
    expect(texts()).toEqual(["Nothing to send", "Nothing to send"]);
    vi.advanceTimersByTime(2500);
    expect(visible()).toEqual(["Nothing to send", "Nothing to send"]);
    vi.advanceTimersByTime(600);
    expect(document.querySelectorAll(".toast-warning.visible")).toHaveLength(0);
  });
});
