// Messages no page of ours sends, through the real message handler: 64 MB, deeply nested, lone
// surrogates, unknown fields, numbers out of range. Each gets its one refusal and the program
// goes on answering.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App } from "./harness";

// In the page: builds the message from a small recipe (so megabytes need not cross the driver)
// and posts it raw; answers the reply text's length and its parsed form.
const POST = `
  const done = arguments[arguments.length - 1];
  const [kind] = arguments;
  const big = () => "a".repeat(64 << 20);
  const deep = () => "[".repeat(1000000) + "]".repeat(1000000);
  const messages = {
    bigText: () => big(),
    bigName: () => JSON.stringify({ cmd: big() }),
    bigArgument: () => JSON.stringify({ cmd: "serial_write", args: { data: big() } }),
    deep: () => deep(),
    deepArgument: () => '{"cmd":"serial_write","args":{"data":' + deep() + "}}",
    // An escaped lone surrogate, then one in the text itself.
    loneSurrogate: () => '{"cmd":"serial_close\\\\ud800"}',
    rawSurrogate: () => '{"cmd":"serial_close' + String.fromCharCode(0xd800) + '"}',
    unknownFields: () => '{"cmd":"serial_close","args":{"extra":[1,{"x":null}]},"more":true}',
    byteOutOfRange: () => '{"cmd":"serial_write","args":{"data":[256]}}',
    hugeNumber: () => '{"cmd":"wave_cursor","args":{"sample":1e999}}',
    intervalPastRange: () =>
      '{"cmd":"serial_auto_start","args":{"data":[1],"intervalMs":-1,"id":1}}',
  };
  window.webkit.messageHandlers.quillon.postMessage(messages[kind]()).then(
    (reply) => done(JSON.stringify({ length: reply.length, reply: JSON.parse(reply) })),
    (e) => done(JSON.stringify({ rejected: String(e) })));`;

describe("hostile messages", () => {
  let app: App;
  beforeAll(async () => {
    app = await App.start();
    await app.waitForLog("app_ready: main.show ok");
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("refuses each with its reason and goes on answering", async () => {
    const refusal = (invalid: string) => ({ ok: false, invalid });
    const cases: Array<[string, (reply: unknown) => void]> = [
      [
        "bigText",
        (r) => expect(r).toEqual(refusal("invalid message: not JSON")),
      ],
      [
        "bigName",
        (r) =>
          expect(r).toEqual(
            refusal(`unknown command \`${"a".repeat(64)}...\``),
          ),
      ],
      [
        "bigArgument",
        (r) =>
          expect(r).toEqual(
            refusal(
              `invalid args \`data\` for command \`serial_write\`: invalid type: string "${"a".repeat(64)}...", expected a sequence`,
            ),
          ),
      ],
      [
        "deep",
        (r) =>
          expect(r).toEqual(refusal("invalid message: expected an object")),
      ],
      [
        "deepArgument",
        (r) =>
          expect((r as { invalid: string }).invalid).toMatch(
            /^invalid args `data` for command `serial_write`: /,
          ),
      ],
      [
        "loneSurrogate",
        (r) => expect(r).toEqual(refusal("invalid message: not JSON")),
      ],
      // Not UTF-8 once it reaches the core.
      [
        "rawSurrogate",
        (r) => expect(r).toEqual(refusal("invalid message: not JSON")),
      ],
      ["unknownFields", (r) => expect(r).toEqual({ ok: true, value: null })],
      [
        "byteOutOfRange",
        (r) =>
          expect((r as { invalid: string }).invalid).toMatch(
            /^invalid args `data` for command `serial_write`: /,
          ),
      ],
      [
        "hugeNumber",
        (r) => expect(r).toEqual(refusal("invalid message: not JSON")),
      ],
      [
        "intervalPastRange",
        (r) =>
          expect((r as { invalid: string }).invalid).toMatch(
            /^invalid args `intervalMs` for command `serial_auto_start`: /,
          ),
      ],
    ];
    for (const [kind, check] of cases) {
      const answer = JSON.parse(
        await app.driver.executeAsyncScript<string>(POST, kind),
      );
      expect(answer.rejected, kind).toBeUndefined();
      expect(answer.length, kind).toBeLessThan(4096);
      check(answer.reply);
      expect((await app.invoke("platform_info")).ok, kind).toBe(true);
    }
  }, 300_000);
});
