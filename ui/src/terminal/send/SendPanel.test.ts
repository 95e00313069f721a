import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { defineComponent, h } from "vue";
import { flush, removeFakeShell } from "../../testing/fakeShell";
import { toastTexts } from "../testing/terminalHarness";
import { argsOf, loadSend, type LoadedSend } from "./testing/sendHarness";

const el = <T extends HTMLElement = HTMLElement>(id: string) =>
  document.getElementById(id) as T;

function pointer(target: HTMLElement, type: string, init: PointerEventInit) {
  target.dispatchEvent(
    new PointerEvent(type, { bubbles: true, pointerId: 1, ...init }),
  );
}

describe("send panel and settings in the page", () => {
  let t: LoadedSend;

  beforeEach(async () => {
    localStorage.clear();
    document.body.innerHTML = "";
    t = await loadSend("en");
    const { mount } = await import("@vue/test-utils");
    const { default: SendPanel } = await import("./SendPanel.vue");
    const { default: SendSettings } = await import("./SendSettings.vue");
    const { default: DeviceModifySection } =
      await import("./deviceEdit/DeviceModifySection.vue");
    const Page = defineComponent(() => () => [
      h(SendSettings),
      h(DeviceModifySection),
      h(SendPanel),
    ]);
    mount(Page, { global: { plugins: [t.pinia] }, attachTo: document.body });
    await flush();
  });
  afterEach(removeFakeShell);

  it("enables Send only while connected and sends the field", async () => {
    expect(el<HTMLButtonElement>("sendBtn").disabled).toBe(true);
    t.connection.portOpen = true;
    t.connection.uiConnected = true;
    await flush();
    const input = el<HTMLTextAreaElement>("sendInput");
    input.value = "hi";
    input.dispatchEvent(new Event("input"));
    el("sendBtn").click();
    await flush();
    expect(argsOf(t, "serial_write")).toEqual([{ data: [0x68, 0x69] }]);
    expect(el("sendBtn").textContent?.trim()).toBe("Send");
    expect(el("sendBtn").title).toBe("Send (Ctrl+Enter)");
  });

  it("reads Stop while a series runs", async () => {
    t.connection.portOpen = true;
    t.connection.uiConnected = true;
    t.send.text = "hi";
    el<HTMLInputElement>("autoSend").click();
    await flush();
    expect(argsOf(t, "serial_auto_start")).toHaveLength(1);
    expect(el("sendBtn").textContent?.trim()).toBe("Stop");
    expect(el("sendBtn").title).toBe("Stop auto send (Ctrl+Enter)");
  });

  it.each([
    ["0", "1"],
    ["", "1000"],
    ["250", "250"],
  ])(
    "rewrites the interval %j as %j and stores it as text",
    async (typed, shown) => {
      const field = el<HTMLInputElement>("autoSendInterval");
      field.value = typed;
      field.dispatchEvent(new Event("change"));
      await flush();
      expect(field.value).toBe(shown);
      const stored = JSON.parse(localStorage.getItem("serialSettings")!);
      expect(stored.autoSendInterval).toBe(shown);
    },
  );

  it("unchecks Auto send at once when not connected", async () => {
    const box = el<HTMLInputElement>("autoSend");
    box.click();
    await flush();
    expect(box.checked).toBe(false);
    expect(toastTexts()).toEqual(["Open the serial port first"]);
  });

  it("shows the presets over the field and stores a row as it is typed", async () => {
    const overlay = el("presetOverlay");
    expect(overlay.classList.contains("shown")).toBe(false);
    el("presetToggleBtn").click();
    await flush();
    expect(overlay.classList.contains("shown")).toBe(true);
    expect(el<HTMLInputElement>("presetName4").placeholder).toBe("Note 5");
    const data = el<HTMLInputElement>("presetData4");
    data.value = "AT";
    data.dispatchEvent(new Event("input"));
    el<HTMLInputElement>("presetHex4").click();
    const stored = JSON.parse(localStorage.getItem("serialPresets")!);
    expect(stored[4]).toEqual({ name: "", data: "AT", hex: true });
    el("presetCloseBtn").click();
    await flush();
    expect(overlay.classList.contains("shown")).toBe(false);
  });

  it("grows the send area while the grip is dragged up, within its limits", async () => {
    const grip = el("sendGrip");
    const start = t.send.height;
    pointer(grip, "pointerdown", { button: 0, buttons: 1, clientY: 500 });
    pointer(grip, "pointermove", { buttons: 1, clientY: 450 });
    expect(t.send.height).toBe(154);
    pointer(grip, "pointermove", { buttons: 1, clientY: 900 });
    expect(t.send.height).toBe(80);
    pointer(grip, "pointerup", { clientY: 0 });
    pointer(grip, "pointermove", { buttons: 1, clientY: 0 });
    expect(t.send.height).toBe(80);
    t.send.presetsShown = true;
    pointer(grip, "pointerdown", { button: 0, buttons: 1, clientY: 500 });
    pointer(grip, "pointermove", { buttons: 1, clientY: 400 });
    expect(t.send.height).toBe(80);
    expect(start).toBe(104);
  });

  it("shows device data editing only with its preference, folded until its heading is used", async () => {
    const section = el("deviceModifySection");
    expect(section.style.display).toBe("none");
    const { usePreferencesStore } = await import("../../settings/preferences");
    usePreferencesStore().values.deviceModify = true;
    await flush();
    expect(section.style.display).toBe("");
    const head = section.querySelector<HTMLElement>(".fold-head")!;
    expect(head.getAttribute("aria-expanded")).toBe("false");
    head.dispatchEvent(
      new KeyboardEvent("keydown", { key: "Enter", bubbles: true }),
    );
    await flush();
    expect(head.getAttribute("aria-expanded")).toBe("true");
    expect(el("deviceModifyBody").style.display).toBe("");
  });
});
