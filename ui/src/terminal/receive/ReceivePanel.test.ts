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
} from "../../testing/fakeShell";

// The whole window: the receive section, the main area and the status bar as the user sees them.
async function mountApp() {
  vi.resetModules();
  const { mount } = await import("@vue/test-utils");
  const { createPinia } = await import("pinia");
  const { default: App } = await import("../../app/App.vue");
  const hooks = await import("../terminalHooks");
  const wrapper = mount(App, {
    global: { plugins: [createPinia()] },
    attachTo: document.body,
  });
  await flush(20);
  return { wrapper, hooks: hooks.terminalHooks };
}

const el = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;
const stored = () => JSON.parse(localStorage.getItem("serialSettings") ?? "{}");
const toasts = () =>
  Array.from(document.querySelectorAll(".toast")).map((t) => t.textContent);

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

  beforeAll(async () => {
    await import("../../app/App.vue");
  }, 60_000);

  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("serialLang", "en");
    // A returning user of this version: no welcome screen, no release notes.
    localStorage.setItem("serial.welcome.completed.v1", "done");
    localStorage.setItem("serial.lastVersion", "1.6.1");
    document.body.innerHTML = "";
    shell = installFakeShell();
    shell.handlers.set("window_is_maximized", () => ({
      ok: true,
      value: false,
    }));
    shell.handlers.set("serial_list", () => ({ ok: true, value: [] }));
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
    expect(el("receiveArea").textContent).toBe("hello\r\n[SYS] Port closed");
    await new Promise((r) => requestAnimationFrame(r));
    expect([el("sbRxBytes").textContent, el("sbRxFrames").textContent]).toEqual(
      ["7", "1"],
    );
    el("resetCountersBtn").click();
    await new Promise((r) => requestAnimationFrame(r));
    await flush();
    expect(el("sbRxBytes").textContent).toBe("0");
    wrapper.unmount();
  });

  it("saves the controls, shows the rows of the chosen mode and warns about an invalid rule", async () => {
    const { wrapper } = await mountApp();
    change(el<HTMLSelectElement>("frameMode"), "custom");
    await flush();
    expect(el("rxCustomRows").style.display).toBe("");
    expect(el("rxProtocolRow").style.display).toBe("none");
    change(el<HTMLInputElement>("frameTail"), "");
    await flush();
    expect(toasts()).toContain(
      "Invalid custom frame settings, using idle timeout",
    );
    change(el<HTMLInputElement>("frameTimeout"), "");
    await flush();
    expect(el<HTMLInputElement>("frameTimeout").value).toBe("100");
    change(el<HTMLSelectElement>("frameKind"), "fixed");
    await flush();
    change(el<HTMLInputElement>("frameLength"), "16");
    change(el<HTMLInputElement>("autoFrame"), false);
    await flush();
    expect(el<HTMLSelectElement>("frameMode").disabled).toBe(true);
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
    change(el<HTMLSelectElement>("frameMode"), "protocol");
    change(el<HTMLSelectElement>("rxProtocol"), "justfloat");
    await flush();
    expect(el<HTMLSelectElement>("chartProtocol").value).toBe("justfloat");
    change(el<HTMLSelectElement>("chartProtocol"), "firewater");
    await flush();
    expect(el<HTMLSelectElement>("rxProtocol").value).toBe("firewater");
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
    expect(el("receiveArea").textContent).toContain("LF \\n");
    wrapper.unmount();
  });

  it("switches the encoding from the status bar menu and remembers it", async () => {
    const { wrapper } = await mountApp();
    expect(el("sbEncoding").textContent?.trim()).toBe("UTF-8");
    el("sbEncoding").click();
    await flush();
    const items = Array.from(
      document.querySelectorAll<HTMLElement>(".encoding-item"),
    );
    expect(items).toHaveLength(12);
    expect(items[0].textContent).toContain("✓");
    items.find((i) => i.dataset.value === "gbk")!.click();
    await flush();
    expect(el("encodingMenu")).toBeNull();
    expect(el("sbEncoding").textContent?.trim()).toBe("GBK");
    expect(stored().encoding).toBe("gbk");
    wrapper.unmount();
  });

  it("says there is nothing to save for an empty log and opens no dialog", async () => {
    const { wrapper } = await mountApp();
    el("saveDataBtn").click();
    await flush();
    expect(toasts()).toContain("Nothing to save");
    expect(shell.names()).not.toContain("save_text_file");
    wrapper.unmount();
  });

  it("saves the log as UTF-8 text through the save command", async () => {
    shell.handlers.set("save_text_file", () => ({ ok: true, value: true }));
    const { wrapper, hooks } = await mountApp();
    hooks().addSysLine("[SYS] 串口已打开\n");
    el("saveDataBtn").click();
    await vi.waitFor(() => expect(shell.names()).toContain("save_text_file"));
    const call = shell.pending("save_text_file")!;
    expect(call.args.filename).toMatch(/^serial-\d{8}-\d{6}\.txt$/);
    // One string, not an array of byte values: a full log must not stall the window.
    expect(call.args.content).toBe("[SYS] 串口已打开\n");
    await flush();
    expect(toasts()).toContain("Saved");
    wrapper.unmount();
  });
});
