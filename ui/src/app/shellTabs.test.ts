import { createPinia, setActivePinia } from "pinia";
import { beforeEach, describe, expect, it } from "vitest";
import { selectedChild } from "./selectionIndicator";
import { useShellStore } from "./shellTabs";

describe("switchTab", () => {
  beforeEach(() => setActivePinia(createPinia()));

  it("remembers the last data or chart tab and returns there from help", () => {
    const shell = useShellStore();
    shell.switchTab("chart");
    shell.toggleHelp();
    expect(shell.tab).toBe("help");
    expect(shell.lastTab).toBe("chart");
    shell.toggleHelp();
    expect(shell.tab).toBe("chart");
  });

  it("keeps the send panel's open state per tab and hides it and the left panel on help", () => {
    const shell = useShellStore();
    expect(shell.sendPanelOpen).toBe(true);
    shell.switchTab("chart");
    expect(shell.sendPanelOpen).toBe(false);
    shell.setSendOpen(true);
    shell.switchTab("data");
    shell.setSendOpen(false);
    shell.switchTab("chart");
    expect(shell.sendPanelOpen).toBe(true);
    shell.switchTab("help");
    expect([shell.sendPanelVisible, shell.leftPanelVisible]).toEqual([
      false,
      false,
    ]);
  });

  it("hides the left panel on chart only when the chart collapsed it", () => {
    const shell = useShellStore();
    shell.chartPortCollapsed = true;
    expect(shell.leftPanelVisible).toBe(true);
    shell.switchTab("chart");
    expect(shell.leftPanelVisible).toBe(false);
  });

  it("tells the tab listeners, and a failing one does not stop the others", () => {
    const shell = useShellStore();
    const seen: string[] = [];
    shell.onTabShown(() => {
      throw new Error("x");
    });
    const stop = shell.onTabShown((t) => seen.push(t));
    const quiet = console.error;
    console.error = () => {};
    shell.switchTab("help");
    stop();
    shell.switchTab("data");
    console.error = quiet;
    expect(seen).toEqual(["help"]);
  });
});

describe("selectedChild", () => {
  it.each([
    ['<b></b><i aria-selected="true"></i>', "I"],
    ['<b aria-pressed="false"></b><u aria-checked="true"></u>', "U"],
    ['<b class="active"></b>', "B"],
    ['<span class="selection-indicator active"></span><b></b>', null],
    ["<b></b>", null],
  ])("in %s finds %s", (html, tag) => {
    const box = document.createElement("div");
    box.innerHTML = html;
    expect(selectedChild(box)?.tagName ?? null).toBe(tag);
  });
});
