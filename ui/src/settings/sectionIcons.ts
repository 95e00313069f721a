// Outline icons of the settings tabs (16 x 16 view box, stroked).

import type { SettingsSection } from "./preferences";

export const SECTION_ICONS: Readonly<Record<SettingsSection, string>> = {
  appearance:
    "M8 2a6 6 0 1 0 0 12c1 0 1.4-.7 1-1.5-.5-1 .2-2 1.3-2H12a2 2 0 0 0 2-2A6 6 0 0 0 8 2ZM5 8h.01M8 5h.01M11 6.5h.01",
  behaviour: "M2 4h8M12 4h2M2 12h2M6 12h8M10 2v4M4 10v4",
  shortcuts: "M1.5 4.5h13v7h-13zM4 7h1M7 7h2M11 7h1M5 9.5h6",
  protocols: "M1.5 9l2.5-4 3 7 3-9 2.5 6H15",
  scripts: "M5.5 4 2 8l3.5 4M10.5 4 14 8l-3.5 4M9 3 7 13",
  diagnostics: "M2 13.5h12M3.5 11V7M6.5 11V4M9.5 11V8M12.5 11V5.5",
  about: "M8 14.5A6.5 6.5 0 1 0 8 1.5a6.5 6.5 0 0 0 0 13ZM8 7.2V11M8 5h.01",
};
