// Markdown to HTML for the help. Raw HTML in the source is shown as text, never inserted.

import MarkdownIt from "markdown-it";

const md = new MarkdownIt({ html: false, linkify: false, typographer: false });

export function renderMarkdown(text: string): string {
  return md.render(text);
}
