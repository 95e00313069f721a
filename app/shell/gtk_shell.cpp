/*
 * Owns the application's GTK windows with the WebKit view in each, and carries events from the
 * program to the pages. create_gtk_shell loads the embedded resources, starts GTK and calls build,
 * which settles compositing and the script engine's environment before it creates a window. GTK
 * signals hand a ShellWindow back to the shell, which reports a changed state to the pages or
 * drops a destroyed window. Work from other threads reaches the main loop as an idle callback, and
 * the shell's own queued work holds a weak token, so it does nothing once the shell is gone.
 */
#include "shell/gtk_shell.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdint>

#include "shell/content_policy.hpp"
#include "shell/gl_probe.hpp"
#include "shell/script_heap.hpp"
#include "shell/webkit_compat.hpp"

namespace quillon::shell {

namespace {

Error window_error(std::string_view label) {
  return Error{"error.window", fmt::format("no window labelled '{}'", label)};
}

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // One run per post: removing the source also makes GLib call free_posted.
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) {
  // The temporary owner deletes the function at the end of the statement, also when the source is
  // dropped without having run.
  std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  // This frees the ShellWindow, so `window` must not be used after the call.
  window->shell->window_destroyed(window);
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  const bool maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // GTK also sends this event for focus, iconify and other state bits; only a flip of the
  // maximized bit is passed on to the pages.
  if (maximized != window->maximized) {
    window->maximized = maximized;
    window->shell->window_state_changed(window);
  }
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  // A plain move arrives here too and is filtered out. The stored size starts at 0 by 0, so the
  // first configure event counts as a change.
  if (event->width != window->width || event->height != window->height) {
    window->width = event->width;
    window->height = event->height;
    window->shell->window_state_changed(window);
  }
  return FALSE;
}

// A driver asking for a view gets the first window's existing one, which create_window made
// controllable, instead of a new window.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<GtkShell*>(data)->automation_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Quillon");
  webkit_application_info_set_version(info, 1, 6, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
  spdlog::info("automation: session started");
}

void set_icon(GtkWidget* window, const AssetTable& assets) {
  const Asset icon = assets.lookup("/img/icon.png");
  // The asset's own path is compared, so an answer under another path is not decoded as the icon.
  if (icon.path != "/img/icon.png") return;
  GInputStream* stream = g_memory_input_stream_new_from_bytes(icon.bytes.get());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  // An image that cannot be decoded leaves the window without an icon and is not an error.
  if (pixbuf == nullptr) return;
  gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

GtkShell::GtkShell(ShellConfig config, CommandRegistry& registry, AssetTable assets,
                   std::string bridge)
    : m_config(std::move(config)),
      m_registry(registry),
      m_assets(std::move(assets)),
      m_bridge(std::move(bridge)),
      m_token(std::make_shared<GtkShell*>(this)) {}

GtkShell::~GtkShell() {
  // Expire the token first: queued emits and closes then fail to lock it and never touch the
  // half-destroyed shell. Disconnecting before each destroy keeps on_destroy from erasing from
  // m_windows while this loop walks it.
  m_token.reset();
  for (auto& window : m_windows) {
    g_signal_handlers_disconnect_by_data(window->window, window.get());
    gtk_widget_destroy(window->window);
  }
}

// The order matters: create_window reads the acceleration decided here, web processes inherit the
// environment set here, and the pages it loads need the app scheme registered on the context.
Status GtkShell::build() {
  decide_compositing();
  size_script_heap();
  m_context = GObjectRef<WebKitWebContext>::adopt(
      compat::new_persistent_context(m_config.webview_data_dir));
  register_app_scheme(m_context.get(), this);
  if (m_config.automation) {
    webkit_web_context_set_automation_allowed(m_context.get(), TRUE);
    g_signal_connect(m_context.get(), "automation-started", G_CALLBACK(on_automation_started),
                     this);
  }
  bool first = true;
  for (const WindowConfig& config : m_config.windows) {
    // Only the first window is opened to automation, matching automation_view, which returns the
    // front of m_windows.
    create_window(config, m_config.automation && first);
    first = false;
  }
  return {};
}

void GtkShell::decide_compositing() {
  // The GL probe runs only in automatic mode; a forced setting leaves the name empty, logged as
  // "none probed".
  const std::string renderer =
      m_config.acceleration == Acceleration::automatic ? probe_gl_renderer() : std::string();
  m_acceleration = decide_acceleration(m_config.acceleration, renderer);
  spdlog::info("web view: GL renderer \"{}\", compositing {}",
               renderer.empty() ? "none probed" : renderer,
               m_acceleration == Acceleration::never ? "off" : "on");
}

void GtkShell::size_script_heap() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, so 0 stands for unknown memory. Both factors are widened before
  // multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes give 16 GiB, logged
  // as 16384 MiB.
  const std::uint64_t machine =
      pages > 0 && page_size > 0
          ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)
          : 0;
  const auto chosen =
      script_heap_variables(machine, [](const char* name) { return g_getenv(name) != nullptr; });
  // Before the first web process starts: each one takes the environment it is started with.
  for (const EngineVariable& v : chosen) g_setenv(v.name.c_str(), v.value.c_str(), TRUE);
  // Reads the environment after the loop above, so the log shows the values in force, whoever set
  // them.
  const auto shown = [](const char* name) {
    const char* value = g_getenv(name);
    return fmt::format("{}={}", name, value != nullptr ? value : "(engine default)");
  };
  spdlog::info("web view: machine memory {} MiB, script heap {} {} ({} set here)", machine >> 20,
               shown(kMachineMemoryVariable), shown(kGenerationalVariable), chosen.size());
}

void GtkShell::create_window(const WindowConfig& config, bool controlled_by_automation) {
  auto window = std::make_unique<ShellWindow>();
  window->shell = this;
  window->label = config.label;
  window->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(window->window);
  gtk_window_set_title(gtk_window, config.title.c_str());
  gtk_window_set_decorated(gtk_window, FALSE);
  gtk_window_set_default_size(gtk_window, config.width, config.height);
  gtk_window_set_resizable(gtk_window, config.resizable);
  gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
  if (config.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = config.min_size->first;
    geometry.min_height = config.min_size->second;
    gtk_window_set_geometry_hints(gtk_window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  set_icon(window->window, m_assets);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge goes only into the top frame of application pages, and at document start, so it has
  // run before the page's own scripts.
  const char* allow[] = {"quillon://app/*", nullptr};
  WebKitUserScript* bridge =
      webkit_user_script_new(m_bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);

  // These three properties can be set only at construction, hence g_object_new with the property
  // list.
  window->view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(), "user-content-manager", content,
      "is-controlled-by-automation", controlled_by_automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);  // the view holds it

  WebKitSettings* settings = webkit_web_view_get_settings(window->view);
  webkit_settings_set_enable_developer_extras(settings, m_config.developer_extras);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, m_config.console_to_stdout);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Without a hardware renderer, compositing in software repaints far more than it saves.
  if (m_acceleration == Acceleration::never) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  if (config.transparent) {
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window->window));
    // The visual must be set before the window is realized. Without an alpha-capable visual the
    // window keeps its default one.
    if (visual != nullptr) gtk_widget_set_visual(window->window, visual);
    gtk_widget_set_app_paintable(window->window, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(window->view, &clear);
  }

  // Connected before the load below, so the page's first message and first navigation already meet
  // their handlers.
  connect_page(window.get(), content);
  gtk_container_add(GTK_CONTAINER(window->window), GTK_WIDGET(window->view));
  // Only the view is shown here; the toplevel stays hidden until show_window is called for its
  // label.
  gtk_widget_show(GTK_WIDGET(window->view));
  // The handlers keep the raw pointer. It stays valid when the unique_ptr moves into m_windows,
  // because the ShellWindow itself does not move.
  g_signal_connect(window->window, "destroy", G_CALLBACK(on_destroy), window.get());
  g_signal_connect(window->window, "window-state-event", G_CALLBACK(on_state), window.get());
  g_signal_connect(window->window, "configure-event", G_CALLBACK(on_configure), window.get());

  webkit_web_view_load_uri(window->view, (std::string(kAppOrigin) + config.page).c_str());
  m_windows.push_back(std::move(window));
}

void post_to_main(std::function<void()> fn) {
  // Always queued, never run in place: g_main_context_invoke would run it on the calling thread
  // whenever that thread can acquire the context, and a close inside a window's own signal
  // handler must wait for the next turn anyway.
  auto boxed = std::make_unique<std::function<void()>>(std::move(fn));
  // GLib owns the function from here on. Default priority, above that of ordinary idle work, keeps
  // posts from waiting behind redraws, and posts run in the order they were queued.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, boxed.release(), free_posted);
}

void GtkShell::post(std::function<void()> fn) { post_to_main(std::move(fn)); }

void GtkShell::emit(std::string_view event, std::string json_text) {
  // The event name is copied because the caller's view may be gone by the time the callback runs.
  post([token = std::weak_ptr(m_token), event = std::string(event), text = std::move(json_text)] {
    if (auto alive = token.lock()) (*alive)->emit_now(event, text);
  });
}

void GtkShell::emit_now(const std::string& event, const std::string& json_text) {
  for (const auto& window : m_windows) {
    const char* uri = webkit_web_view_get_uri(window->view);
    // A view that has loaded nothing yet, or shows a foreign page, gets no event; it is skipped,
    // not queued for later.
    if (uri == nullptr || !std::string_view(uri).starts_with(kAppOrigin)) continue;
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    // The dictionary keys become the parameters `name` and `payload` of the script below. Passing
    // the JSON as an argument, not pasting it into the script, means its quotes and backslashes
    // need no escaping.
    g_variant_dict_insert(&args, "name", "s", event.c_str());
    g_variant_dict_insert(&args, "payload", "s", json_text.c_str());
    compat::call_function(window->view,
                          "if (window.__quillon) window.__quillon.emit(name, JSON.parse(payload));",
                          g_variant_dict_end(&args));
  }
}

std::vector<std::string> GtkShell::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& window : m_windows) labels.push_back(window->label);
  return labels;
}

// With duplicate labels the window created first wins. The pointer is good only until that window
// is destroyed, so queued work should keep the label and look it up again.
ShellWindow* GtkShell::find(std::string_view label) const {
  for (const auto& window : m_windows) {
    if (window->label == label) return window.get();
  }
  return nullptr;
}

Result<ShellWindow*> GtkShell::require(std::string_view label) const {
  ShellWindow* window = find(label);
  if (window == nullptr) return window_error(label);
  return window;
}

WebKitWebView* GtkShell::automation_view() const {
  return m_windows.empty() ? nullptr : m_windows.front()->view;
}

Status GtkShell::show_window(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  gtk_widget_show(window.value()->window);
  return {};
}

Status GtkShell::focus_window(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  gtk_window_present(GTK_WINDOW(window.value()->window));
  // Presenting raises the toplevel; the view needs the focus as well for keystrokes to reach the
  // page.
  gtk_widget_grab_focus(GTK_WIDGET(window.value()->view));
  return {};
}

Status GtkShell::close_window(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  // Destroying a view inside one of its own signal handlers is unsafe: close on the next turn.
  post([token = std::weak_ptr(m_token), label = std::string(label)] {
    auto alive = token.lock();
    if (!alive) return;
    // Looked up again by label because the window may have gone meanwhile: of two closes queued in
    // one turn, the second finds nothing and does nothing.
    if (ShellWindow* w = (*alive)->find(label)) gtk_widget_destroy(w->window);
  });
  return {};
}

Status GtkShell::minimize_window(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  gtk_window_iconify(GTK_WINDOW(window.value()->window));
  return {};
}

Status GtkShell::toggle_maximize_window(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  GtkWindow* gtk_window = GTK_WINDOW(window.value()->window);
  // Asks GTK for the state instead of the cached flag. The change itself is a request to the
  // window manager; pages hear of it through on_state once it takes effect.
  if (gtk_window_is_maximized(gtk_window)) {
    gtk_window_unmaximize(gtk_window);
  } else {
    gtk_window_maximize(gtk_window);
  }
  return {};
}

Result<bool> GtkShell::is_maximized(std::string_view label) const {
  auto window = require(label);
  if (!window) return window.error();
  return static_cast<bool>(gtk_window_is_maximized(GTK_WINDOW(window.value()->window)));
}

Status GtkShell::start_drag(std::string_view label) {
  auto window = require(label);
  if (!window) return window.error();
  GdkDisplay* display = gtk_widget_get_display(window.value()->window);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The drag starts from the pointer's root-window coordinates with button 1, the primary one. No
  // event is at hand here, so the current time stands in for its timestamp.
  gtk_window_begin_move_drag(GTK_WINDOW(window.value()->window), 1, x, y, GDK_CURRENT_TIME);
  return {};
}

Status GtkShell::open_external(std::string_view uri) {
  // Other schemes such as file: or mailto: end in "error.open" and never reach the desktop's
  // launcher.
  if (!uri.starts_with("https://") && !uri.starts_with("http://")) {
    return Error{"error.open", fmt::format("not a web address: {}", uri)};
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(std::string(uri).c_str(), nullptr, &error)) {
    // The error is built before g_clear_error frees the message it reads.
    Error e{"error.open", error != nullptr ? error->message : "cannot open"};
    g_clear_error(&error);
    return e;
  }
  return {};
}

void GtkShell::window_destroyed(ShellWindow* window) {
  // The label is read first because the erase frees the window. Closing another window leaves the
  // main loop running.
  const bool was_main = window->label == "main";
  std::erase_if(m_windows, [window](const auto& w) { return w.get() == window; });
  if (was_main) gtk_main_quit();
}

void GtkShell::window_state_changed(ShellWindow* window) {
  // Emits directly, as the signal handlers already run on the main thread. The doubled braces
  // print as single ones: {"label":"main","maximized":true}.
  emit_now("window:resized", fmt::format(R"({{"label":"{}","maximized":{}}})", window->label,
                                         window->maximized ? "true" : "false"));
}

void GtkShell::run(const std::function<void(Shell&)>& setup) {
  // Setup runs before the loop starts, so whatever it posts or emits waits for the loop's first
  // turns.
  setup(*this);
  gtk_main();
}

}  // namespace quillon::shell

// Declared outside the namespace with C linkage, to match the symbols of the compiled-in resource
// bundles.
extern "C" GResource* quillon_assets_get_resource(void);
extern "C" GResource* quillon_shell_get_resource(void);

namespace quillon::shell {

Result<std::unique_ptr<Shell>> create_gtk_shell(ShellConfig config, CommandRegistry& registry) {
  auto assets = AssetTable::open(quillon_assets_get_resource(), "/com/quillon/app");
  if (!assets) return assets.error();
  GBytes* bridge =
      g_resource_lookup_data(quillon_shell_get_resource(), "/com/quillon/shell/bridge.js",
                             G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bridge == nullptr) return Error{"error.assets", "the page bridge script is missing"};
  // The resource bytes carry no promised terminator, so the length is passed explicitly; the copy
  // lets the bytes be released right after.
  std::string bridge_text(static_cast<const char*>(g_bytes_get_data(bridge, nullptr)),
                          g_bytes_get_size(bridge));
  g_bytes_unref(bridge);

  // The desktop matches windows to the installed desktop entry by these: the Wayland app id is
  // the program name, the X11 window class the program class (set after GTK has set its own).
  g_set_prgname("com.quillon.app");
  // Unlike gtk_init, this returns on failure instead of ending the process, so the caller gets an
  // error to report.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{"error.display", "cannot open the display (is DISPLAY set?)"};
  }
  gdk_set_program_class("Quillon");
  auto shell = std::make_unique<GtkShell>(std::move(config), registry, std::move(assets).value(),
                                          std::move(bridge_text));
  if (auto built = shell->build(); !built) return built.error();
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace quillon::shell
