// GTK + WebKitGTK implementation of Shell. Internal to the shell; the rest of the program sees
// only shell.hpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/asset_table.hpp"
#include "shell/gobject_ref.hpp"
#include "shell/shell.hpp"

namespace quillon::shell {

class GtkShell;

struct ShellWindow {
  GtkShell* shell = nullptr;
  std::string label;
  GtkWidget* window = nullptr;  // a toplevel: GTK owns it until it is destroyed
  WebKitWebView* view = nullptr;
  bool maximized = false;
  int width = 0;
  int height = 0;
  gint64 last_page_crash_us = 0;  // monotonic; a page that crashes again at once is not reloaded
};

class GtkShell final : public Shell {
 public:
  GtkShell(ShellConfig config, CommandRegistry& registry, AssetTable assets, std::string bridge);
  ~GtkShell() override;

  Status build();

  void post(std::function<void()> fn) override;
  void emit(std::string_view event, std::string json_text) override;
  std::vector<std::string> window_labels() const override;
  Status show_window(std::string_view label) override;
  Status focus_window(std::string_view label) override;
  Status close_window(std::string_view label) override;
  Status minimize_window(std::string_view label) override;
  Status toggle_maximize_window(std::string_view label) override;
  Result<bool> is_maximized(std::string_view label) const override;
  Status start_drag(std::string_view label) override;
  void choose_save_path(const std::string& suggested_name,
                        const std::optional<std::string>& extension,
                        std::function<void(SaveChoice)> done) override;
  Status open_external(std::string_view uri) override;
  void run(const std::function<void(Shell&)>& setup) override;

  // Called by the GTK and WebKit signal handlers.
  const AssetTable& assets() const { return m_assets; }
  CommandRegistry& registry() { return m_registry; }
  WebKitWebView* automation_view() const;
  void window_destroyed(ShellWindow* window);
  void window_state_changed(ShellWindow* window);
  // Keeps queued callbacks from reaching a shell that is gone.
  std::weak_ptr<GtkShell*> token() const { return m_token; }

 private:
  ShellWindow* find(std::string_view label) const;
  Result<ShellWindow*> require(std::string_view label) const;
  void decide_compositing();
  void size_script_heap();
  void create_window(const WindowConfig& config, bool controlled_by_automation);
  void emit_now(const std::string& event, const std::string& json_text);

  ShellConfig m_config;
  Acceleration m_acceleration = Acceleration::always;  // decided once in build()
  CommandRegistry& m_registry;
  AssetTable m_assets;
  std::string m_bridge;
  GObjectRef<WebKitWebContext> m_context;
  std::vector<std::unique_ptr<ShellWindow>> m_windows;
  std::shared_ptr<GtkShell*> m_token;
};

// Runs fn on the main thread; usable from any thread without a shell at hand.
void post_to_main(std::function<void()> fn);

// Signal wiring of one page, in webkit_page.cpp.
void connect_page(ShellWindow* window, WebKitUserContentManager* content);
// The quillon:// scheme handler, in webkit_scheme.cpp.
void register_app_scheme(WebKitWebContext* context, GtkShell* shell);

}  // namespace quillon::shell
