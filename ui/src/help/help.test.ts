import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentHeadingIndex, outlineHeadings } from "./helpOutline";
import { renderMarkdown } from "./renderMarkdown";

describe("outlineHeadings", () => {
  it("numbers only the level-2 headings without an id and keeps given ids", () => {
    const root = document.createElement("div");
    root.innerHTML =
      "<h1>Top</h1><h2>One</h2><h3>Sub</h3><h2 id='given'>Two</h2><h2> Three </h2>";
    expect(outlineHeadings(root)).toEqual([
      { id: "help-h2-1", text: "One" },
      { id: "given", text: "Two" },
      { id: "help-h2-2", text: "Three" },
    ]);
  });
});

describe("currentHeadingIndex", () => {
  const mid = { top: 100, height: 2000, clientHeight: 500 };
  it.each([
    ["none reached yet", [40, 300], mid, -1],
    ["the last within 28 px", [-300, 28, 29], mid, 1],
    ["all above", [-900, -400, -10], mid, 2],
    ["the end of the article", [-100, 200, 900], { ...mid, top: 1498 }, 2],
    ["no headings", [], mid, -1],
  ])("%s", (_name, tops, scroll, expected) => {
    expect(currentHeadingIndex(tops, scroll)).toBe(expected);
  });
});

describe("renderMarkdown", () => {
  it("renders tables and code, and shows raw HTML as text", () => {
    const html = renderMarkdown(
      "| a | b |\n| --- | --- |\n| 1 | 2 |\n\n<img src=x onerror=alert(1)>\n\n```c\nint x;\n```",
    );
    expect(html).toContain("<table>");
    expect(html).toContain('<code class="language-c">int x;');
    expect(html).not.toContain("<img");
    expect(html).toContain("&lt;img");
  });
});

describe("HelpPanel", () => {
  const docs: Record<string, string> = {
    "help/help.zh.md": "# 帮助\n\n## 串口\n\n文字\n\n## 波形\n",
    "help/help.en.md": "# Help\n\n## Serial port\n\ntext\n\n## Chart\n",
  };
  let fetched: string[];

  beforeEach(() => {
    vi.resetModules();
    localStorage.clear();
    document.body.innerHTML = "";
    fetched = [];
    vi.stubGlobal("fetch", async (url: string) => {
      fetched.push(url);
      return new Response(docs[url] ?? "", { status: docs[url] ? 200 : 404 });
    });
  });
  afterEach(() => vi.unstubAllGlobals());

  async function mountPanel() {
    const { mount, flushPromises } = await import("@vue/test-utils");
    const { createPinia, setActivePinia } = await import("pinia");
    const pinia = createPinia();
    setActivePinia(pinia);
    const { default: HelpPanel } = await import("./HelpPanel.vue");
    const { useShellStore } = await import("../app/shellTabs");
    const language = await import("../i18n/language");
    const wrapper = mount(HelpPanel, {
      global: { plugins: [pinia] },
      attachTo: document.body,
    });
    return { wrapper, flushPromises, shell: useShellStore(), language };
  }

  it("fetches nothing before the first visit, then renders and follows the language", async () => {
    const { wrapper, flushPromises, shell, language } = await mountPanel();
    await flushPromises();
    expect(fetched).toEqual([]);

    shell.switchTab("help");
    await flushPromises();
    expect(fetched).toEqual(["help/help.zh.md"]);
    expect(wrapper.get("#helpArticle").classes()).toContain("markdown-body");
    const links = () => wrapper.findAll("#helpToc a").map((a) => a.text());
    expect(links()).toEqual(["串口", "波形"]);
    expect(wrapper.get("#helpToc a").attributes("href")).toBe("#help-h2-1");

    language.setLanguage("en");
    await flushPromises();
    expect(links()).toEqual(["Serial port", "Chart"]);
    expect(wrapper.get("nav").attributes("aria-label")).toBe("Help contents");
    expect(wrapper.get(".help-nav-title").text()).toBe("Help");

    language.setLanguage("zh");
    shell.switchTab("data");
    shell.switchTab("help");
    await flushPromises();
    expect(links()).toEqual(["串口", "波形"]);
    expect(fetched).toEqual(["help/help.zh.md", "help/help.en.md"]);
    wrapper.unmount();
  });

  it("shows an empty article when the document cannot be fetched", async () => {
    delete docs["help/help.zh.md"];
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const { wrapper, flushPromises, shell } = await mountPanel();
    shell.switchTab("help");
    await flushPromises();
    expect(wrapper.get("#helpArticle").text()).toBe("");
    expect(wrapper.findAll("#helpToc a")).toHaveLength(0);
    expect(errors).toHaveBeenCalled();
    errors.mockRestore();
    wrapper.unmount();
  });
});
