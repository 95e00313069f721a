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
  removeFakeShell,
  type FakeShell,
} from "../../testing/fakeShell";
import {
  byId,
  freshWindowState,
  loadWindowModules,
  mountWindow,
  toastTexts,
} from "../../testing/mountWindow";

// The window with the terminal's hooks of the same module load, to route data as the core does.
async function mountApp() {
  const wrapper = await mountWindow();
  const { terminalHooks } = await import("../terminalHooks");
  return { wrapper, hooks: terminalHooks };
}

const stored = () => JSON.parse(localStorage.getItem("serialSettings") ?? "{}");

function change(
  input: HTMLInputElement | HTMLSelectElement,
  value: string | boolean,
) {
  if (typeof value === "boolean") (input as HTMLInputElement).checked = value;
  else input.value = value;
  input.dispatchEvent(new Event("change"));
}

describe("receive view in the window", () => {
  let shell: FakeShell;

  beforeAll(loadWindowModules, 60_000);

  beforeEach(() => {
    shell = freshWindowState();
  });
  afterEach(removeFakeShell);

  it("configures the core at start-up and shows routed data in the main area", async () => {
    const { wrapper, hooks } = await mountApp();
    const framing = shell.calls.filter(
      (c) => c.cmd === "serial_configure_framing",
    );
    expect(framing.map((c) => [c.args.timeoutMs, c.args.rule])).toEqual([
      [100, { kind: "timeout" }],
    ]);
    expect(shell.names().indexOf("serial_configure_framing")).toBeLessThan(
      shell.names().indexOf("app_ready"),
    );
    const bytes = new TextEncoder().encode("hello\r\n");
    hooks().routeData(bytes, {
      data: Array.from(bytes),
      frameId: 3,
      frameEnd: false,
      frames: [7],
    });
    hooks().addSysLine("[SYS] Port closed\n");
    await flush();
    expect(byId("receiveArea").textContent).toBe("hello\r\n[SYS] Port closed");
    await new Promise((r) => requestAnimationFrame(r));
    expect([
      byId("sbRxBytes").textContent,
      byId("sbRxFrames").textContent,
    ]).toEqual(["7", "1"]);
    byId("resetCountersBtn").click();
    await new Promise((r) => requestAnimationFrame(r));
    await flush();
    expect(byId("sbRxBytes").textContent).toBe("0");
    wrapper.unmount();
  });

  it("saves the controls, shows the rows of the chosen mode and warns about an invalid rule", async () => {
    const { wrapper } = await mountApp();
    change(byId<HTMLSelectElement>("frameMode"), "custom");
    await flush();
    expect(byId("rxCustomRows").style.display).toBe("");
    expect(byId("rxProtocolRow").style.display).toBe("none");
    change(byId<HTMLInputElement>("frameTail"), "");
    await flush();
    expect(toastTexts()).toContain(
      "Invalid custom frame settings, using idle timeout",
    );
    change(byId<HTMLInputElement>("frameTimeout"), "");
    await flush();
    expect(byId<HTMLInputElement>("frameTimeout").value).toBe("100");
    change(byId<HTMLSelectElement>("frameKind"), "fixed");
    await flush();
    change(byId<HTMLInputElement>("frameLength"), "16");
    change(byId<HTMLInputElement>("autoFrame"), false);
    await flush();
    expect(byId<HTMLSelectElement>("frameMode").disabled).toBe(true);
    expect(stored()).toMatchObject({
      frameMode: "custom",
      frameKind: "fixed",
      frameLength: "16",
      autoFrame: false,
    });
    const rules = shell.calls
      .filter((c) => c.cmd === "serial_configure_framing")
      .map((c) => c.args.rule);
    expect(rules).toEqual([
      { kind: "timeout" },
      { kind: "delimiter", head: [], tail: [0x0d, 0x0a] },
      { kind: "timeout" },
      { kind: "fixed", length: 8 },
      { kind: "fixed", length: 16 },
      { kind: "timeout" },
    ]);
    wrapper.unmount();
  });

  // One protocol choice: either select moves the other, the core and the tail framer at once.
  it("keeps the chart's and the receive panel's protocol in step", async () => {
    shell.handlers.set("wave_protocol", () => ({ ok: true, value: null }));
    const { wrapper, hooks } = await mountApp();
    change(byId<HTMLSelectElement>("frameMode"), "protocol");
    change(byId<HTMLSelectElement>("rxProtocol"), "justfloat");
    await flush();
    expect(byId<HTMLSelectElement>("chartProtocol").value).toBe("justfloat");
    change(byId<HTMLSelectElement>("chartProtocol"), "firewater");
    await flush();
    expect(byId<HTMLSelectElement>("rxProtocol").value).toBe("firewater");
    expect(
      shell.calls
        .filter((c) => c.cmd === "wave_protocol")
        .map((c) => c.args.protocol ?? c.args.mode),
    ).toEqual(["justfloat", "firewater"]);
    // FireWater frames end at a line end; a JustFloat framer would still wait for its tail.
    const bytes = new TextEncoder().encode("1,2\n3,4\n");
    hooks().routeData(bytes, {
      data: Array.from(bytes),
      frameId: 4,
      frameEnd: false,
      frames: [],
    });
    await flush();
    expect(byId("receiveArea").textContent).toContain("LF \\n");
    wrapper.unmount();
  });

  it("switches the encoding from the status bar menu and remembers it", async () => {
    const { wrapper } = await mountApp();
    expect(byId("sbEncoding").textContent?.trim()).toBe("UTF-8");
    byId("sbEncoding").click();
    await flush();
    const items = Array.from(
      document.querySelectorAll<HTMLElement>(".encoding-item"),
    );
    expect(items).toHaveLength(12);
    expect(items[0].textContent).toContain("✓");
    items.find((i) => i.dataset.value === "gbk")!.click();
    await flush();
    expect(byId("encodingMenu")).toBeNull();
    expect(byId("sbEncoding").textContent?.trim()).toBe("GBK");
    expect(stored().encoding).toBe("gbk");
    wrapper.unmount();
  });

  it("says there is nothing to save for an empty log and opens no dialog", async () => {
    const { wrapper } = await mountApp();
    byId("saveDataBtn").click();
    await flush();
    expect(toastTexts()).toContain("Nothing to save");
    expect(shell.names()).not.toContain("save_text_file");
    wrapper.unmount();
  });

  it("saves the log as UTF-8 text through the save command", async () => {
    shell.handlers.set("save_text_file", () => ({ ok: true, value: true }));
    const { wrapper, hooks } = await mountApp();
    hooks().addSysLine("[SYS] 串口已打开\n");
    byId("saveDataBtn").click();
    await vi.waitFor(() => expect(shell.names()).toContain("save_text_file"));
    const call = shell.pending("save_text_file")!;
    expect(call.args.filename).toMatch(/^serial-\d{8}-\d{6}\.txt$/);
    // One string, not an array of byte values: a full log must not stall the window.
    expect(call.args.content).toBe("[SYS] 串口已打开\n");
    await flush();
    expect(toastTexts()).toContain("Saved");
    wrapper.unmount();
  });
});
