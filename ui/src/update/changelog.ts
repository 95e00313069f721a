// The notes of one version, cut from the built-in changelog (Markdown, one "## <version>"
// section per release).

function isEmptyLine(line: string): boolean {
  const t = line.trim();
  return (
    t === "" || t.startsWith("#") || t.startsWith("<!--") || /^[-*\s]+$/.test(t)
  );
}

function clean(section: string[]): string {
  return section
    .map((line) =>
      line
        .replace(/^(\s*-\s+)\*\*[a-z][A-Za-z0-9_-]*[:：]\*\*\s*/, "$1")
        .replace(/^#+\s*/, "")
        // A bold word keeps one space before the text that follows it, so words never join.
        .replace(/\*\*(.+?)\*\*([ \t]*)/g, (_m, text: string, gap: string) =>
          gap ? `${text} ` : text,
        ),
    )
    .join("\n")
    .replace(/(\r?\n)+/g, "\n")
    .trim();
}

/** The cleaned notes of `version`, or null when the changelog has none for it. */
export function extractNotes(
  changelog: string,
  version: string,
): string | null {
  const lines = changelog.split(/\r?\n/);
  const heads = [`## ${version} `, `## v${version} `];
  const start = lines.findIndex((line) =>
    heads.some((head) => `${line} `.startsWith(head)),
  );
  if (start < 0) return null;
  let end = lines.findIndex((line, i) => i > start && line.startsWith("## "));
  if (end < 0) end = lines.length;
  const section = lines.slice(start + 1, end);
  if (section.every(isEmptyLine)) return null;
  return clean(section);
}
