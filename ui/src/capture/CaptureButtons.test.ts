import {
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import {
  flush,
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

// The whole window, so the buttons meet the real connection sequence and status bar.
async function mountApp() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const { default: App } = await import("../app/App.vue");
  const wrapper = mount(App, {
    global: { plugins: [createPinia()] },
    attachTo: document.body,
  });
  await flush(20);
  return wrapper;
}

const el = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;
const text = (id: string) => el(id)?.textContent?.trim();
const toastTexts = () =>
  Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent);

const recordingState = {
  recording: true,
  name: "capture-1.pcapng",
  records: 0,
  bytes: 0,
  dropped: 0,
  error: null,
};

describe("capture buttons in the status bar", () => {
  let shell: FakeShell;

  beforeAll(async () => {
    await import("../app/App.vue");
  }, 60_000);

  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("serialLang", "en");
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("window_is_maximized", () => ({
      ok: true,
      value: false,
    }));
    shell.handlers.set("serial_list", () => ({
      ok: true,
      value: [{ path: "/dev/ttyUSB0" }],
    }));
    shell.handlers.set("capture_list", () => ({
      ok: true,
      value: [{ name: "capture-1.pcapng", size: 2048 }],
    }));
    shell.handlers.set("capture_start", () => ({
      ok: true,
      value: recordingState,
    }));
    shell.handlers.set("capture_stop", () => ({
      ok: true,
      value: { ...recordingState, recording: false, bytes: 3000 },
    }));
  });
  afterEach(removeFakeShell);

  it("records only while connected, and the end of the connection ends the recording", async () => {
    const wrapper = await mountApp();
    expect(el<HTMLButtonElement>("captureRecordBtn").disabled).toBe(true);
    el("connectBtn").click();
    await flush(30);
    expect(el<HTMLButtonElement>("captureRecordBtn").disabled).toBe(false);
    el("captureRecordBtn").click();
    await flush(20);
    expect(shell.names()).toContain("capture_start");
    expect(text("captureRecordBtn")).toMatch(/^Stop recording 0:00\.\d$/);

    shell.emit("serial:close", null);
    await flush(30);
    expect(shell.names()).toContain("capture_stop");
    expect(text("captureRecordBtn")).toBe("Record");
    expect(toastTexts()).toContain("Capture saved: capture-1.pcapng (2.9 KB)");
    wrapper.unmount();
  });

  it("ends a recording left running by the page before a reload", async () => {
    shell.handlers.set("capture_state", () => ({
      ok: true,
      value: recordingState,
    }));
    const wrapper = await mountApp();
    await vi.waitFor(() => expect(shell.names()).toContain("capture_stop"));
    await flush(20);
    expect(text("captureRecordBtn")).toBe("Record");
    wrapper.unmount();
  });

  it("tells why a recording stopped on its own", async () => {
    const wrapper = await mountApp();
    el("connectBtn").click();
    await flush(30);
    el("captureRecordBtn").click();
    await flush(20);
    shell.emit("capture:state", {
      ...recordingState,
      recording: false,
      error: {
        code: "error.capture.write",
        params: { detail: "No space left on device (os error 28)" },
      },
    });
    await flush(20);
    expect(text("captureRecordBtn")).toBe("Record");
    expect(toastTexts()).toContain(
      "Recording stopped: Cannot write the capture file: No space left on device (os error 28)",
    );
    wrapper.unmount();
  });

  it("replays the chosen capture through the connection, at the chosen speed", async () => {
    shell.handlers.set("capture_replay", () => ({
      ok: true,
      value: {
        index: 3,
        total: 12,
        atUs: 1_500_000,
        lengthUs: 6_000_000,
        speed: 0,
        paused: false,
      },
    }));
    const wrapper = await mountApp();
    el("captureReplayBtn").click();
    await flush(20);
    expect(el<HTMLSelectElement>("captureFileSelect").value).toBe(
      "capture-1.pcapng",
    );
    el("replaySpeed0").click();
    el("replayOpenBtn").click();
    await flush(40);
    const open = shell.calls.find((c) => c.cmd === "serial_open");
    expect(open?.args.path).toBe("CAPTURE:capture-1.pcapng");
    expect(shell.calls.find((c) => c.cmd === "capture_replay")?.args).toEqual({
      speed: 0,
    });
    expect(text("sbBaud")).toBe("—");
    expect(el<HTMLButtonElement>("captureRecordBtn").disabled).toBe(true);
    await vi.waitFor(() => expect(text("replayCount")).toBe("Chunk 3 of 12"));
    expect(text("replayTime")).toBe("0:01.5 / 0:06.0");
    wrapper.unmount();
  });
});
