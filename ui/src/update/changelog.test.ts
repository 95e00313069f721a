import { describe, expect, it } from "vitest";
import builtIn from "./changelog.md?raw";
import { extractNotes } from "./changelog";

const log = `# Changelog

## 1.6.10 (2027-03-01)

- Ten

## v1.6.1 (2027-01-02)

### New features

- **chart:** Faster drawing
-   **ui-2：**Wider buttons
- **Bold** words stay

### Fixes


- Fixed a crash

## 1.6.0 (2026-11-20)

<!-- nothing yet -->
-
###

## 1.5.0
`;

describe("release notes from the changelog", () => {
  it("finds a version with or without v and never a longer one", () => {
    expect(extractNotes(log, "1.6.10")).toBe("- Ten");
    expect(extractNotes(log, "1.6.1")).toBe(
      "New features\n- Faster drawing\n-   Wider buttons\n- Bold words stay\nFixes\n- Fixed a crash",
    );
    expect(extractNotes(log, "1.6")).toBeNull();
    expect(extractNotes(log, "2.0.0")).toBeNull();
  });

  it("has no notes for a section of headings, comments and bare dashes, or an empty one", () => {
    expect(extractNotes(log, "1.6.0")).toBeNull();
    expect(extractNotes(log, "1.5.0")).toBeNull();
  });

  it("carries notes for the version being built", () => {
    expect(extractNotes(builtIn, "1.6.1")).toMatch(/^New features\n- /);
  });
});
