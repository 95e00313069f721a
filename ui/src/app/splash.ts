// The splash window: takes the last theme's colours, then shows itself. Stays hidden on failure.

import { callCommand, inShell } from "../core/ipc";
import { splashLanguage, welcomeDue } from "./splashLanguage";
import "../styles/splash.css";

const ENGLISH_TITLE = "Quillon";

function onPress(e: MouseEvent): void {
  if (e.button === 0 && inShell) {
    callCommand("window_start_drag").catch((err: unknown) =>
      console.error(err),
    );
  }
}

async function start(): Promise<void> {
  const lang = splashLanguage(localStorage, navigator.language ?? "");
  document.documentElement.lang = lang === "en" ? "en" : "zh-CN";
  const title = document.getElementById("splashTitle");
  if (lang === "en" && title) title.textContent = ENGLISH_TITLE;
  document.addEventListener("mousedown", onPress);

  if (!inShell || welcomeDue(localStorage)) return;
  const { bg, fg } = await callCommand("get_splash_colors");
  const card = document.getElementById("splashCard");
  if (card) card.style.background = `${bg}e6`;
  for (const id of ["splashTitle", "splashVersion"]) {
    const el = document.getElementById(id);
    if (el) el.style.color = fg;
  }
  await callCommand("window_show");
}

start().catch((e: unknown) => console.error("[splash]", e));
