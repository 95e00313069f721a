// Showing a file to the user in the desktop's file manager: org.freedesktop.FileManager1.ShowItems
// on the session bus (the item selected in its folder), else the folder opened with the default
// handler. Blocking (a D-Bus round trip); call it on the work pool.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app {

// Opens a folder by other means; the text is the failure, empty on success.
using FolderOpener = std::function<std::string(const std::filesystem::path& folder)>;

// The desktop's default handler for the folder's file:// address.
std::string open_folder_with_default_app(const std::filesystem::path& folder);

// `bus_address` empty: the session bus of the environment. Fails with "error.log.reveal" and the
// reasons of both ways.
Status reveal_in_file_manager(const std::filesystem::path& item, const std::string& bus_address,
                              const FolderOpener& open_folder);

}  // namespace quillon::app
