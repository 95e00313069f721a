import {
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { flush, removeFakeShell, type FakeShell } from "../testing/fakeShell";
import {
  byId,
  freshWindowState,
  loadWindowModules,
  mountWindow,
  toastTexts,
} from "../testing/mountWindow";

const text = (id: string) => byId(id)?.textContent?.trim();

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

  beforeAll(loadWindowModules, 60_000);

  beforeEach(() => {
    shell = freshWindowState({ returning: false });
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
    const wrapper = await mountWindow();
    expect(byId<HTMLButtonElement>("captureRecordBtn").disabled).toBe(true);
    byId("connectBtn").click();
    await flush(30);
    expect(byId<HTMLButtonElement>("captureRecordBtn").disabled).toBe(false);
    byId("captureRecordBtn").click();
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
    const wrapper = await mountWindow();
    await vi.waitFor(() => expect(shell.names()).toContain("capture_stop"));
    await flush(20);
    expect(text("captureRecordBtn")).toBe("Record");
    wrapper.unmount();
  });

  it("tells why a recording stopped on its own", async () => {
    const wrapper = await mountWindow();
    byId("connectBtn").click();
    await flush(30);
    byId("captureRecordBtn").click();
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
    const wrapper = await mountWindow();
    byId("captureReplayBtn").click();
    await flush(20);
    expect(byId<HTMLSelectElement>("captureFileSelect").value).toBe(
      "capture-1.pcapng",
    );
    byId("replaySpeed0").click();
    byId("replayOpenBtn").click();
    await flush(40);
    const open = shell.calls.find((c) => c.cmd === "serial_open");
    expect(open?.args.path).toBe("CAPTURE:capture-1.pcapng");
    expect(shell.calls.find((c) => c.cmd === "capture_replay")?.args).toEqual({
      speed: 0,
    });
    expect(text("sbBaud")).toBe("—");
    expect(byId<HTMLButtonElement>("captureRecordBtn").disabled).toBe(true);
    await vi.waitFor(() => expect(text("replayCount")).toBe("Chunk 3 of 12"));
    expect(text("replayTime")).toBe("0:01.5 / 0:06.0");
    wrapper.unmount();
  });
});
