// A release feed for the end-to-end tests: "latest.json" served from loopback, naming whichever
// version the test sets, and a minisign key pair made for the run (the program only needs the
// public key to count as configured).
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export class Feed {
  version = "1.6.1";
  requests = 0;

  private constructor(
    private readonly server: Server,
    private readonly keys: string,
    readonly publicKey: string,
  ) {}

  static async start(): Promise<Feed> {
    const keys = mkdtempSync(join(tmpdir(), "quillon-feed-"));
    execFileSync(
      "minisign",
      ["-G", "-W", "-p", join(keys, "k.pub"), "-s", join(keys, "k.key")],
      {
        stdio: "ignore",
      },
    );
    const publicKey = readFileSync(join(keys, "k.pub")).toString("base64");
    let feed: Feed | undefined;
    const server = createServer((req, res) => {
      if (!feed || req.url !== "/latest.json") {
        res.writeHead(404).end();
        return;
      }
      feed.requests++;
      const body = JSON.stringify({
        version: feed.version,
        notes: "",
        pub_date: "2027-01-01T00:00:00Z",
        platforms: {
          "linux-x86_64": {
            url: `${feed.url.replace("latest.json", "pkg.deb")}`,
            signature: "-",
          },
        },
      });
      res.writeHead(200, { "Content-Type": "application/json" }).end(body);
    });
    await new Promise<void>((resolve) =>
      server.listen(0, "127.0.0.1", resolve),
    );
    feed = new Feed(server, keys, publicKey);
    return feed;
  }

  get url(): string {
    const { port } = this.server.address() as AddressInfo;
    return `http://127.0.0.1:${port}/latest.json`;
  }

  // What the program needs, under automation, to read this feed.
  env(distribution = "development"): Record<string, string> {
    return {
      QUILLON_AUTOMATION_UPDATE_FEED: this.url,
      QUILLON_AUTOMATION_UPDATE_KEY: this.publicKey,
      QUILLON_AUTOMATION_DISTRIBUTION: distribution,
      QUILLON_AUTOMATION_NO_BROWSER: "1",
    };
  }

  async stop(): Promise<void> {
    await new Promise((resolve) => this.server.close(resolve));
    rmSync(this.keys, { recursive: true, force: true });
  }
}
