// The platform layer's public face: windows, the web view pages, events and the main loop.
//
// No GTK or WebKit type appears here, so another backend can implement the same interface.
// Threads: post() and emit() may be called from any thread; everything else only on the main
// (UI) thread, which is the thread that created the shell and runs run().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/result.hpp"
#include "shell/acceleration.hpp"
#include "shell/command_registry.hpp"
#include "shell/save_choice.hpp"

namespace quillon::shell {

struct WindowConfig {
  std::string label;
  std::string page;  // path below quillon://app/, e.g. "index.html"
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<std::pair<int, int>> min_size;
  bool transparent = false;
  bool resizable = true;
};

struct ShellConfig {
  std::vector<WindowConfig> windows;
  std::string webview_data_dir;  // persistent local storage lives here
  bool automation = false;       // lets WebKitWebDriver drive the first window
  bool developer_extras = false;
  bool console_to_stdout = false;
  Acceleration acceleration = Acceleration::automatic;  // compositing of the web views
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Runs fn on the main thread, on a later turn of its loop (also when called from there).
  virtual void post(std::function<void()> fn) = 0;
  // Calls window.__quillon.emit(event, JSON.parse(json_text)) in every page of ours.
  virtual void emit(std::string_view event, std::string json_text) = 0;

  // Main thread only.
  virtual std::vector<std::string> window_labels() const = 0;
  virtual Status show_window(std::string_view label) = 0;
  virtual Status focus_window(std::string_view label) = 0;
  virtual Status close_window(std::string_view label) = 0;
  virtual Status minimize_window(std::string_view label) = 0;
  virtual Status toggle_maximize_window(std::string_view label) = 0;
  virtual Result<bool> is_maximized(std::string_view label) const = 0;
  virtual Status start_drag(std::string_view label) = 0;
  // Shows the system's save dialog over "main" with `suggested_name` and, when `extension` is
  // given, one filter "(*.ext)"; `done` gets the chosen path, nullopt on cancel, or an error for
  // a location without a local path. Main thread; returns at once, `done` runs later there.
  virtual void choose_save_path(const std::string& suggested_name,
                                const std::optional<std::string>& extension,
                                std::function<void(SaveChoice)> done) = 0;
  // Opens an http(s) address in the user's browser.
  virtual Status open_external(std::string_view uri) = 0;

  // Calls setup once the windows exist, then runs the main loop until the "main" window closes.
  virtual void run(const std::function<void(Shell&)>& setup) = 0;
};

// The GTK + WebKitGTK backend. Fails when the embedded pages are missing or GTK cannot start.
Result<std::unique_ptr<Shell>> create_gtk_shell(ShellConfig config, CommandRegistry& registry);

}  // namespace quillon::shell
