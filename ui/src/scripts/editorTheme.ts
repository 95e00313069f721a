// Colours of the script editor: the frame from the theme's variables, the tokens by whether the
// theme is dark.

import { HighlightStyle } from "@codemirror/language";
import { EditorView } from "@codemirror/view";
import { tags as t } from "@lezer/highlight";

type Palette = Record<
  | "keyword"
  | "control"
  | "literal"
  | "string"
  | "comment"
  | "fn"
  | "name"
  | "op",
  string
>;

const LIGHT: Palette = {
  keyword: "#0000ff",
  control: "#af00db",
  literal: "#098658",
  string: "#a31515",
  comment: "#008000",
  fn: "#795e26",
  name: "#001080",
  op: "#000000",
};

const DARK: Palette = {
  keyword: "#569cd6",
  control: "#c586c0",
  literal: "#b5cea8",
  string: "#ce9178",
  comment: "#6a9955",
  fn: "#dcdcaa",
  name: "#9cdcfe",
  op: "#d4d4d4",
};

export function tokenStyle(dark: boolean): HighlightStyle {
  const p = dark ? DARK : LIGHT;
  return HighlightStyle.define([
    { tag: [t.keyword, t.definitionKeyword, t.modifier], color: p.keyword },
    { tag: [t.controlKeyword, t.moduleKeyword], color: p.control },
    { tag: [t.number, t.bool, t.null], color: p.literal },
    { tag: [t.string, t.regexp], color: p.string },
    { tag: [t.comment, t.lineComment, t.blockComment], color: p.comment },
    {
      tag: [t.function(t.variableName), t.function(t.propertyName)],
      color: p.fn,
    },
    {
      tag: [t.variableName, t.propertyName, t.definition(t.variableName)],
      color: p.name,
    },
    { tag: [t.operator, t.punctuation], color: p.op },
  ]);
}

export const frameTheme = EditorView.theme({
  "&": {
    height: "100%",
    fontSize: "13px",
    backgroundColor: "var(--vsc-input-bg, var(--vsc-bg))",
    color: "var(--vsc-fg)",
  },
  ".cm-scroller": {
    fontFamily: "Consolas, 'Cascadia Mono', monospace",
    lineHeight: "20px",
  },
  ".cm-gutters": {
    backgroundColor: "var(--vsc-gutter-bg, var(--vsc-sidebar))",
    color: "var(--vsc-fg-muted)",
    borderRight: "1px solid var(--vsc-line)",
  },
  ".cm-activeLine, .cm-activeLineGutter": {
    backgroundColor: "var(--vsc-hover)",
  },
  "&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection":
    {
      backgroundColor:
        "var(--vsc-selection, color-mix(in srgb, var(--vsc-accent) 28%, transparent))",
    },
  ".cm-cursor": { borderLeftColor: "var(--vsc-fg)" },
});

/** Whether the page's theme is a dark one, from the colour scheme it sets. */
export function themeIsDark(): boolean {
  return /dark/.test(getComputedStyle(document.body).colorScheme ?? "");
}
