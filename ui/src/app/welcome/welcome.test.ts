import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { greetingKeyframes, type Point } from "./greetingKeyframes";
import { darkLook } from "./welcomeChoices";

const line = (n: number): Point[] =>
  Array.from({ length: n }, (_v, i) => ({ x: i, y: 0 }));

describe("greetingKeyframes", () => {
  it("runs from hidden to whole, with offsets rising from 0 to 1", () => {
    const frames = greetingKeyframes(line(241));
    expect(frames).toHaveLength(241);
    expect(frames[0]).toEqual({ offset: 0, strokeDashoffset: 1 });
    expect(frames[240]).toEqual({ offset: 1, strokeDashoffset: 0 });
    for (let i = 1; i < frames.length; i++)
      expect(frames[i].offset).toBeGreaterThan(frames[i - 1].offset);
  });

  it("writes the ends and sharp turns slower than a straight middle", () => {
    const step = (f: ReturnType<typeof greetingKeyframes>, i: number) =>
      f[i + 1].offset - f[i].offset;
    const straight = greetingKeyframes(line(241));
    expect(step(straight, 0)).toBeGreaterThan(step(straight, 120) * 1.5);
    expect(step(straight, 239)).toBeGreaterThan(step(straight, 120) * 1.5);
    // A right-angle corner at the middle.
    const corner = line(241).map((p, i) =>
      i <= 120 ? p : { x: 120, y: i - 120 },
    );
    const turned = greetingKeyframes(corner);
    expect(step(turned, 120)).toBeGreaterThan(step(turned, 60) * 1.5);
  });

  it("gives no key frames for too few or non-finite points", () => {
    expect(greetingKeyframes(line(2))).toEqual([]);
    expect(greetingKeyframes([...line(10), { x: NaN, y: 0 }])).toEqual([]);
  });
});

describe("darkLook", () => {
  it.each([
    ["dark", false, true],
    ["system", true, true],
    ["system", false, false],
    ["light", true, false],
    ["current", true, false],
  ] as const)("%s with a dark system %s: %s", (look, prefersDark, dark) => {
    expect(darkLook(look, prefersDark)).toBe(dark);
  });
});

describe("WelcomeScreen", () => {
  beforeEach(() => {
    vi.resetModules();
    localStorage.clear();
    document.body.innerHTML = "";
  });
  afterEach(() => vi.restoreAllMocks());

  async function mountScreen() {
    const { mount, flushPromises } = await import("@vue/test-utils");
    const { createPinia, setActivePinia } = await import("pinia");
    const pinia = createPinia();
    setActivePinia(pinia);
    const { default: WelcomeScreen } = await import("./WelcomeScreen.vue");
    const { usePreferencesStore } = await import("../../settings/preferences");
    // The window binds the theme manager at start; the welcome applies through it.
    const { startThemes } = await import("../../theme/themeStartup");
    startThemes();
    const language = await import("../../i18n/language");
    const wrapper = mount(WelcomeScreen, {
      global: { plugins: [pinia], stubs: { transition: false } },
      attachTo: document.body,
    });
    // The page transition ends two animation frames after it starts when no CSS applies.
    const settle = async () => {
      for (let i = 0; i < 4; i++) {
        await flushPromises();
        await new Promise((r) => requestAnimationFrame(() => r(null)));
      }
      await flushPromises();
    };
    await settle();
    return { wrapper, settle, prefs: usePreferencesStore(), language };
  }

  it("greets, then shows the choices in the chosen language and saves them", async () => {
    const { wrapper, settle, prefs, language } = await mountScreen();
    expect(wrapper.get("#welcomeHeading").text()).toBe("你好");
    expect(document.activeElement?.id).toBe("welcomeHeading");
    await wrapper.get("#welcomeContinue").trigger("click");
    await settle();
    expect(wrapper.get("#welcomeHeading").text()).toBe("设置");

    await wrapper.get("#welcomeLanguage").setValue("en");
    expect(wrapper.get("#welcomeHeading").text()).toBe("Settings");
    expect(wrapper.get("#welcomeScreen").attributes("lang")).toBe("en");
    await wrapper.get("input[data-appearance=dark]").setValue(true);
    expect(wrapper.get("#welcomeScreen").classes()).toContain("dark");

    await wrapper.get("#welcomeStart").trigger("click");
    expect(wrapper.emitted("done")).toHaveLength(1);
    const stored = JSON.parse(localStorage.getItem("serial.preferences.v2")!);
    expect(stored).toMatchObject({ theme: "dark", language: "en" });
    expect(prefs.values.theme).toBe("dark");
    expect(localStorage.getItem("serial.welcome.completed.v1")).toBe("done");
    expect(language.getLanguage()).toBe("en");
    expect(document.body.dataset.theme).toBe("dark");
    wrapper.unmount();
  });

  it("keeps the theme for Keep current, and stays with an alert when saving fails", async () => {
    const { wrapper, settle, prefs } = await mountScreen();
    prefs.values.theme = "sakura";
    await wrapper.get("#welcomeContinue").trigger("click");
    await settle();
    const setItem = vi.spyOn(localStorage, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await wrapper.get("#welcomeStart").trigger("click");
    expect(wrapper.emitted("done")).toBeUndefined();
    expect(wrapper.get("[role=alert]").text()).toBe("设置保存失败，请重试。");
    setItem.mockRestore();
    await wrapper.get("#welcomeStart").trigger("click");
    expect(wrapper.emitted("done")).toHaveLength(1);
    expect(prefs.values.theme).toBe("sakura");
    wrapper.unmount();
  });

  it("keeps Tab on its own controls", async () => {
    const { wrapper, settle } = await mountScreen();
    await wrapper.get("#welcomeContinue").trigger("click");
    await settle();
    const order: string[] = [];
    for (let i = 0; i < 6; i++) {
      await wrapper.get("#welcomeScreen").trigger("keydown", { key: "Tab" });
      const el = document.activeElement as HTMLElement;
      order.push(el.id || el.getAttribute("data-appearance") || el.tagName);
    }
    expect(order).toEqual([
      "welcomeClose",
      "welcomeLanguage",
      "current",
      "welcomeBack",
      "welcomeStart",
      "welcomeClose",
    ]);
    wrapper.unmount();
  });
});
