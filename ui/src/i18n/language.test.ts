import { beforeEach, describe, expect, it, vi } from "vitest";
import { messages } from "./catalog";

type Language = typeof import("./language");

async function load(stored?: string): Promise<Language> {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem("serialLang", stored);
  vi.resetModules();
  return import("./language");
}

const ENGLISH_ONLY = [
  "serial.netIp.TCP-S",
  "serial.netIp.TCP-C",
  "serial.netIp.UDP",
  "serial.netPort.TCP-S",
  "serial.netPort.TCP-C",
  "serial.netPort.UDP",
  "serial.netIp.BLE",
  "serial.netHint.BLE",
  "serial.bleNone",
  "toast.bleScanFailed",
];

describe("catalog tables", () => {
  it("holds 455 keys in English, all but the ten English-only ones in Chinese", () => {
    const en = Object.keys(messages.en);
    const zh = new Set(Object.keys(messages.zh));
    expect(en).toHaveLength(459);
    expect(en.filter((k) => !zh.has(k)).sort()).toEqual(
      [...ENGLISH_ONLY].sort(),
    );
    expect([...zh].every((k) => k in messages.en)).toBe(true);
  });

  it("has a text for every error code the core raises", () => {
    for (const code of [
      "error.serial.closed",
      "error.serial.busy",
      "error.task",
      "error.update",
    ]) {
      expect(messages.zh[code]).toBeTruthy();
      expect(messages.en[code]).toBeTruthy();
    }
  });
});

describe("translate", () => {
  it.each([
    ["zh", ["toast.saveFailed", "x", "disk full"], "保存失败: disk full"],
    ["zh", ["toast.saveFailed", "x"], "保存失败: "],
    ["en", ["toast.saveFailed", "x", "disk full"], "Save failed: disk full"],
    ["zh", ["serial.bleNone", "未发现 BLE 设备"], "未发现 BLE 设备"],
    ["en", ["serial.bleNone", "未发现 BLE 设备"], "No BLE devices found"],
    ["zh", ["no.such.key", "默认 {0}{1}", 1], "默认 1"],
    ["zh", ["no.such.key"], "no.such.key"],
    ["en", ["chart.overview.viewport", "", 3, 9], "Visible samples 3 to 9"],
    ["zh", ["script.frames", "", 2, 0], "2 帧，丢弃 0 字节"],
  ] as const)("in %s: %j gives %j", async (lang, call, expected) => {
    const { translate } = await load(lang);
    const [key, fallback, ...args] = call;
    expect(translate(key, fallback, ...args)).toBe(expected);
  });
});

describe("setLanguage", () => {
  beforeEach(() => {
    document.body.innerHTML = "";
  });

  it("starts in English only when serialLang is exactly en", async () => {
    expect((await load("en")).getLanguage()).toBe("en");
    expect((await load("EN")).getLanguage()).toBe("zh");
    expect((await load()).getLanguage()).toBe("zh");
  });

  it("switches, persists, re-translates and then notifies listeners", async () => {
    const lang = await load();
    document.body.innerHTML = `
      <span id="a" data-i18n="tab.data">数据</span>
      <span id="b" data-i18n="serial.netIp.UDP">目标IP</span>
      <input id="c" placeholder="帧头" title="x" data-i18n-attr="placeholder:rx.frameHead, title:none.key" />`;
    const seen: string[] = [];
    const stop = lang.onLanguageChange((l) =>
      seen.push(`${l}:${document.getElementById("a")?.textContent}`),
    );
    lang.setLanguage("en");
    expect(localStorage.getItem("serialLang")).toBe("en");
    expect(seen).toEqual(["en:Data"]);
    expect(document.getElementById("b")?.textContent).toBe("Target IP");
    expect(document.getElementById("c")?.getAttribute("placeholder")).toBe(
      "Head HEX",
    );
    expect(document.getElementById("c")?.getAttribute("title")).toBe("x");
    expect(document.documentElement.lang).toBe("en");
    expect(document.title).toBe("Quillon");

    lang.setLanguage("fr");
    expect(lang.getLanguage()).toBe("zh");
    expect(document.getElementById("b")?.textContent).toBe("目标IP");
    expect(document.documentElement.lang).toBe("zh-CN");

    lang.setLanguage("zh");
    stop();
    lang.setLanguage("en");
    expect(seen).toEqual(["en:Data", "zh:数据"]);
  });
});

describe("vue-i18n instance", () => {
  it("uses the same tables and placeholder rule, following setLanguage", async () => {
    const lang = await load();
    const { i18n } = await import("./vueI18n");
    expect(i18n.global.t("toast.saveFailed", ["x"])).toBe("保存失败: x");
    expect(i18n.global.t("filter.placeholder")).toBe(
      messages.zh["filter.placeholder"],
    );
    lang.setLanguage("en");
    expect(i18n.global.t("window.restore")).toBe("Restore");
  });
});
