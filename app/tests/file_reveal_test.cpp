/*
 * Checks that a reveal request asks the file manager over D-Bus to show an item, and that the
 * containing folder is opened instead when no bus answers. Neither test touches the user's
 * desktop, because each passes its own bus address. One starts a real dbus-daemon in a temporary
 * folder and puts a fake file manager on it from a second thread; the other names a socket nobody
 * listens on. The fake has to own its bus name before the first request is sent, and the items it
 * records are shared between its thread and the test's under a mutex.
 */
#include "file_reveal.hpp"

#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/log_commands.hpp"
#include "temp_folder.hpp"

// POSIX leaves this declaration to the program. The daemon is spawned with it and so inherits the
// test's environment.
extern char** environ;

namespace quillon::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;
using test::write_text;

// A private session bus for one test: dbus-daemon started on a socket in a temporary folder.
class PrivateBus {
 public:
  // Returns once the process is spawned, which may be before the socket exists, so whoever
  // connects to address() has to retry.
  explicit PrivateBus(const fs::path& folder) {
    m_address = "unix:path=" + (folder / "bus").string();
    const std::string listen = "--address=" + m_address;
    std::string program = "dbus-daemon";
    // With --nofork the daemon stays the direct child, so m_pid is the process the destructor
    // signals and waits for.
    std::string session = "--session", nofork = "--nofork", nopid = "--nopidfile";
    // posix_spawnp takes mutable char pointers ended by a null, so the words are kept in local
    // strings that outlive the call.
    char* argv[] = {program.data(),
                    session.data(),
                    nofork.data(),
                    nopid.data(),
                    const_cast<char*>(listen.c_str()),
                    nullptr};
    EXPECT_EQ(posix_spawnp(&m_pid, "dbus-daemon", nullptr, nullptr, argv, environ), 0);
  }
  ~PrivateBus() {
    // A pid of 0 would make kill signal the test's whole process group. The wait reaps the child,
    // so the daemon has gone before the folder holding its socket is removed.
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
  }
  const std::string& address() const { return m_address; }

 private:
  pid_t m_pid = 0;
  std::string m_address;
};

// The file manager's D-Bus face, recording the items it was asked to show. Serves its own main
// context on a thread.
class FakeFileManager {
 public:
  // Blocks until the serving thread reports that its loop runs or that it could not join the bus.
  // A request made after construction therefore finds the name already taken.
  explicit FakeFileManager(const std::string& address) {
    std::promise<bool> ready;
    auto started = ready.get_future();
    m_thread = std::thread([this, address, &ready] { serve(address, ready); });
    EXPECT_TRUE(started.get());
  }
  ~FakeFileManager() {
    if (m_loop != nullptr) g_main_loop_quit(m_loop);
    // The serving thread uses the members until serve returns, so it must end before they are
    // destroyed.
    m_thread.join();
  }
  // Returns a copy made under the lock, as the serving thread may append at any time.
  std::vector<std::string> items() {
    std::lock_guard lock(m_mutex);
    return m_items;
  }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.FileManager1'>"
      "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/>"
      "</method></interface></node>";

  // Runs on the serving thread. The method name goes unchecked because the XML declares only
  // ShowItems, and GDBus itself refuses calls to methods that are not declared.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* fm = static_cast<FakeFileManager*>(self);
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // The "as" part yields an iterator that must be freed here, while strings read with "&s" still
    // belong to parameters; emplace_back copies each one before the message goes.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri = nullptr;
    {
      std::lock_guard lock(fm->m_mutex);
      while (g_variant_iter_next(uris, "&s", &uri)) fm->m_items.emplace_back(uri);
    }
    g_variant_iter_free(uris);
    // The reply goes out after the items are stored, so a caller that has its answer will find
    // them in items(). Null stands for an empty result.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void serve(const std::string& address, std::promise<bool>& ready) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls to the context that is the thread's default when the object is
    // registered. Without this push they would go to the global default context and not to the
    // loop run below.
    g_main_context_push_thread_default(context);
    m_loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = nullptr;
    // The daemon may still be starting; its socket appears within moments.
    for (int i = 0; i < 1500 && bus == nullptr; ++i) {
      // The message bus flag makes GDBus send the Hello call, which a bus demands before it routes
      // anything for a client.
      bus = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      // 1500 tries with 20 ms between them give the daemon about 30 seconds to appear before the
      // test fails.
      if (bus == nullptr) g_usleep(20'000);
    }
    bool ok = bus != nullptr;
    if (ok) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
      GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      g_dbus_node_info_unref(node);
      // The name is requested only after the object is registered, so a client that can see the
      // name never meets a connection without the object.
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, nullptr);
      ok = reply != nullptr;
      if (reply != nullptr) g_variant_unref(reply);
    }
    if (ok) {
      // Ready only once the loop runs, so a quit from the destructor cannot come before it.
      GSource* started = g_idle_source_new();
      g_source_set_callback(
          started,
          [](gpointer p) -> gboolean {
            static_cast<std::promise<bool>*>(p)->set_value(true);
            return G_SOURCE_REMOVE;
          },
          &ready, nullptr);
      g_source_attach(started, context);
      g_source_unref(started);
      g_main_loop_run(m_loop);
    } else {
      ready.set_value(false);
    }
    if (bus != nullptr) g_object_unref(bus);
    g_main_loop_unref(m_loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread m_thread;
  GMainLoop* m_loop = nullptr;
  std::mutex m_mutex;
  std::vector<std::string> m_items;
};

// Uses GLib's own escaping to build the expected URI. The path must be absolute, since
// g_filename_to_uri returns null for a relative one.
std::string uri_of(const fs::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri;
  g_free(uri);
  return text;
}

TEST(RevealLog, AsksTheFileManagerToShowTheLogFileOrItsFolderBeforeItExists) {
  TempFolder dir;
  PrivateBus bus(dir.path());
  // Locals are destroyed in reverse order: the fake leaves the bus, then the daemon stops, then
  // the folder is removed.
  FakeFileManager manager(bus.address());
  std::vector<fs::path> opened;
  shell::WorkPool pool{1};
  shell::CommandRegistry registry{pool};
  const fs::path log = dir.path() / "data" / "logs" / "Quillon.log";
  register_log_commands(registry, LogPlaces{.diagnostics_record = [] { return std::nullopt; },
                                            .log_file = log,
                                            .bus_address = bus.address(),
                                            .open_folder =
                                                [&opened](const fs::path& f) {
                                                  opened.push_back(f);
                                                  return std::string();
                                                }});
  // The reply comes through a callback, so the lambda waits on a future. The second reveal
  // therefore starts only after the first has been answered.
  const auto call = [&registry] {
    std::promise<std::string> reply;
    registry.dispatch(R"({"cmd":"log_reveal","args":{}})", "main",
                      [&reply](std::string text) { reply.set_value(std::move(text)); });
    return json::parse(reply.get_future().get());
  };
  EXPECT_EQ(call(), (json{{"ok", true}, {"value", nullptr}}));
  // The first call ran while the log file did not exist and so named its folder. From here on the
  // file exists and is named itself.
  write_text(log, "[2027-01-02][08:00:00][quillon_lib][INFO] x\n");
  EXPECT_EQ(call(), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(manager.items(), (std::vector<std::string>{uri_of(log.parent_path()), uri_of(log)}));
  // A file manager that answers leaves the folder opener unused.
  EXPECT_TRUE(opened.empty());
}

TEST(RevealLog, OpensTheFolderWithoutAFileManagerAndReportsWhenThatFailsToo) {
  TempFolder dir;
  const std::string nobody = "unix:path=" + (dir.path() / "no-bus").string();
  std::vector<fs::path> opened;
  const fs::path item = dir.path() / "logs" / "Quillon.log";
  EXPECT_TRUE(reveal_in_file_manager(item, nobody, [&opened](const fs::path& f) {
                opened.push_back(f);
                return std::string();
              }).ok());
  // The fallback gets the parent folder, not the log file itself.
  EXPECT_EQ(opened, std::vector<fs::path>{dir.path() / "logs"});

  // Here the opener fails as well. The text it returns has to survive into the error's detail, so
  // the user learns the cause.
  const auto failed = reveal_in_file_manager(
      item, nobody, [](const fs::path&) { return std::string("no handler for folders"); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, "error.log.reveal");
  EXPECT_NE(failed.error().detail.find("no handler for folders"), std::string::npos);
}

}  // namespace
}  // namespace quillon::app
