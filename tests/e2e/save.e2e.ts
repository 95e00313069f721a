import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./harness";

describe("saving files through the core", () => {
  let app: App | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it("writes bytes and texts to the chosen place, replacing what was there", async () => {
    const folder = mkdtempSync(join(tmpdir(), "quillon-saves-"));
    writeFileSync(
      join(folder, "serial-20261218-101500.txt"),
      "an older and much longer content",
    );
    app = await App.start({ env: { QUILLON_AUTOMATION_SAVE_DIR: folder } });
    await app.waitForLog("app_ready: main.show ok");

    const text = "第一行\r\nline two\n";
    expect(
      await app.invoke("save_text_file", {
        filename: "serial-20261218-101500.txt",
        content: text,
      }),
    ).toEqual({
      ok: true,
      value: true,
    });
    expect(
      readFileSync(join(folder, "serial-20261218-101500.txt"), "utf8"),
    ).toBe(text);

    const png = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 255];
    expect(
      await app.invoke("save_binary_file", {
        filename: "wave_1.png",
        content: png,
      }),
    ).toEqual({
      ok: true,
      value: true,
    });
    expect([...readFileSync(join(folder, "wave_1.png"))]).toEqual(png);

    expect(
      await app.invoke("save_binary_file", {
        filename: "empty.bin",
        content: [],
      }),
    ).toEqual({
      ok: true,
      value: true,
    });
    expect(readFileSync(join(folder, "empty.bin")).length).toBe(0);

    expect(
      await app.invoke("save_binary_file", {
        filename: "x.bin",
        content: [1, 300],
      }),
    ).toEqual({
      ok: false,
      invalid:
        "invalid args `content` for command `save_binary_file`: invalid value: integer `300`, expected u8",
    });
  });

  it("answers false when the dialog is cancelled", async () => {
    app = await App.start({ env: { QUILLON_AUTOMATION_SAVE_DIR: "" } });
    await app.waitForLog("app_ready: main.show ok");
    expect(
      await app.invoke("save_text_file", { filename: "a.txt", content: "x" }),
    ).toEqual({
      ok: true,
      value: false,
    });
  });

  it("reports a failed write as error.save with the system text", async () => {
    app = await App.start({
      env: { QUILLON_AUTOMATION_SAVE_DIR: "/nonexistent-folder" },
    });
    await app.waitForLog("app_ready: main.show ok");
    expect(
      await app.invoke("save_text_file", { filename: "a.txt", content: "x" }),
    ).toEqual({
      ok: false,
      error: {
        code: "error.save",
        params: {
          detail: "写入文件失败: No such file or directory (os error 2)",
        },
      },
    });
  });
});
