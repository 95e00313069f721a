/*
 * Asks the desktop's file manager over D-Bus to show an item and, if that fails, has a
 * caller-supplied opener open the folder around it. Inside, a failure travels as text and the
 * empty string means success; reveal_in_file_manager turns the texts into a Status. Results from
 * GLib sit in unique_ptrs whose deleters match the way each was allocated.
 */
#include "file_reveal.hpp"

#include <gio/gio.h>

#include <memory>

namespace quillon::app {

namespace {

// unique_ptr does not call its deleter for null, so the three deleters need no check.
struct GObjectUnref {
  void operator()(void* p) const { g_object_unref(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GFree {
  void operator()(void* p) const { g_free(p); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Takes ownership of the error, so a pointer may be passed once. Null gives a fixed text, which
// keeps the failure distinct from the empty string of success.
std::string take_message(GError* raw) {
  ErrorPtr error(raw);
  return error ? error->message : "unknown failure";
}

std::string file_uri(const std::filesystem::path& path) {
  // GLib returns null for a path that is not absolute; the result is then empty.
  std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : std::string();
}

// Empty on success, else why the file manager could not be asked.
std::string show_items(const std::filesystem::path& item, const std::string& bus_address) {
  // One pointer serves all three calls, since the first failure returns at once.
  GError* raw = nullptr;
  std::unique_ptr<gchar, GFree> address(
      bus_address.empty() ? g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw)
                          : g_strdup(bus_address.c_str()));
  if (!address) return take_message(raw);
  // A connection of our own: the shared session bus object would keep the first address seen.
  std::unique_ptr<GDBusConnection, GObjectUnref> bus(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  if (!bus) return take_message(raw);
  const std::string uri = file_uri(item);
  // The "^as" in the call's format reads a C array up to its null entry.
  const gchar* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &raw);
  if (reply == nullptr) return take_message(raw);
  g_variant_unref(reply);
  return {};
}

}  // namespace

std::string open_folder_with_default_app(const std::filesystem::path& folder) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(file_uri(folder).c_str(), nullptr, &raw)) return {};
  return take_message(raw);
}

Status reveal_in_file_manager(const std::filesystem::path& item, const std::string& bus_address,
                              const FolderOpener& open_folder) {
  const std::string shown = show_items(item, bus_address);
  if (shown.empty()) return {};
  const std::string opened = open_folder(item.parent_path());
  if (opened.empty()) return {};
  // Reached when both ways failed; a successful fallback hides the first reason.
  return Error{"error.log.reveal", "file manager: " + shown + "; opening the folder: " + opened};
}

}  // namespace quillon::app
