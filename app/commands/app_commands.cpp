/*
 * Registers the commands with which the page reports that it is ready, asks for the version and
 * platform, writes to the log and stores or reads the theme colours. app_ready is the start-up
 * hand-over: it starts the splash reaper, then shows and focuses the main window. The commands
 * that use theme.json run on the pool, the rest directly. The shell reference and the reaper are
 * captured by reference, so both must outlive the registered handlers.
 */
#include "commands/app_commands.hpp"

#include <spdlog/spdlog.h>

#include "theme_record.hpp"
#include "user_folders.hpp"

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

std::string label_list(const std::vector<std::string>& labels) {
  std::string text = "[";
  for (const auto& label : labels) {
    // A size of 1 means only the bracket is there, so the first label gets no comma; no labels
    // give "[]".
    text += fmt::format("{}\"{}\"", text.size() > 1 ? ", " : "", label);
  }
  return text + "]";
}

namespace {

CommandResult app_ready(const ShellRef& shell_ref, SplashReaper& reaper) {
  spdlog::info("app_ready: entered");
  shell::Shell* shell = shell_ref.get();
  // Without a shell the list is empty, and the command ends in the "NOT FOUND" branch below.
  const auto labels = shell != nullptr ? shell->window_labels() : std::vector<std::string>{};
  spdlog::info("app_ready: webview windows = {}", label_list(labels));
  // Started before the window check, so it also runs when there is no main window.
  reaper.start();
  if (shell == nullptr || std::find(labels.begin(), labels.end(), "main") == labels.end()) {
    spdlog::info("app_ready: main window NOT FOUND");
    return json(nullptr);
  }
  // A failed show is logged and focus is still tried; the page gets null in either case.
  if (auto shown = shell->show_window("main"); shown) {
    spdlog::info("app_ready: main.show ok");
  } else {
    spdlog::info("app_ready: main.show err: {}", shown.error().detail);
  }
  if (auto focused = shell->focus_window("main"); focused) {
    spdlog::info("app_ready: main.set_focus ok");
  } else {
    spdlog::info("app_ready: main.set_focus err: {}", focused.error().detail);
  }
  return json(nullptr);
}

struct DiagArgs {
  std::string level;
  std::string message;
};

void diag_log(const DiagArgs& a) {
  // A level not named below stays at info, so a message marked "trace" is still logged.
  spdlog::level::level_enum level = spdlog::level::info;
  if (a.level == "error") level = spdlog::level::err;
  if (a.level == "warn") level = spdlog::level::warn;
  if (a.level == "debug") level = spdlog::level::debug;
  // The message is an argument and not the format string, so braces in it are printed as they
  // stand.
  spdlog::log(level, "[renderer] {}", a.message);
}

struct ThemeArgs {
  std::string name;
  std::string bg;
  std::string fg;
};

}  // namespace

void register_app_commands(shell::CommandRegistry& registry, const ShellRef& shell,
                           SplashReaper& reaper) {
  registry.add("app_ready", Runs::direct,
               [&shell, &reaper]() -> CommandResult { return app_ready(shell, reaper); });

  // One object for the whole run, so every call answers the same.
  const json platform = {{"isWin", false}, {"isMac", false}, {"version", kVersion}};
  // Captured by copy, because the local object is gone once registration returns.
  registry.add("platform_info", Runs::direct, [platform]() -> CommandResult { return platform; });
  registry.add("app_version", Runs::direct, []() -> CommandResult { return json(kVersion); });

  registry.add<DiagArgs>(
      "diag_log", Runs::direct,
      [](const ArgObject& a) {
        return DiagArgs{a.get<std::string>("level"), a.get<std::string>("message")};
      },
      [](const DiagArgs& a) -> CommandResult {
        diag_log(a);
        return json(nullptr);
      });

  registry.add<ThemeArgs>(
      "theme_change", Runs::pool,
      [](const ArgObject& a) {
        return ThemeArgs{a.get<std::string>("name"), a.get<std::string>("bg"),
                         a.get<std::string>("fg")};
      },
      [](const ThemeArgs& a) -> CommandResult {
        // Without a record path nothing is stored, and the command still answers null.
        if (auto path = record_path("theme.json")) write_theme_record(*path, a.name, a.bg, a.fg);
        return json(nullptr);
      });
  registry.add("get_splash_colors", Runs::pool, []() -> CommandResult {
    // These defaults are the answer when there is no record path.
    SplashColors colours;
    if (auto path = record_path("theme.json")) colours = read_splash_colors(*path);
    return json{{"bg", colours.bg}, {"fg", colours.fg}};
  });
}

}  // namespace quillon::app
