// Saving what the user asks to keep: a save dialog with a suggested name, then the bytes written
// to the chosen path on the work pool. Shared by "save_binary_file", "save_text_file" and the
// waveform CSV export.
//
// The dialog never blocks a pool thread or the IPC: the chooser answers through a callback on
// the main thread, the write runs on the pool, the Responder answers the page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/serial-driver/result.hpp"
#include "shell/command_registry.hpp"
#include "shell/work_pool.hpp"

namespace quillon::app {

// Where to save `suggested_name`: a path, nullopt when the user cancels, or "error.save" for a
// place that cannot be written to.
using SaveTarget = Result<std::optional<std::filesystem::path>>;
// Asks where to save `suggested_name`. Main thread.
using SavePathChooser =
    std::function<void(const std::string& suggested_name, std::function<void(SaveTarget)>)>;

// The extension the dialog filters on: the text after the last ".", if not empty.
std::optional<std::string> save_filter_extension(std::string_view suggested_name);

// Creates or truncates the file and writes every byte. Fails with "error.save" and
// "写入文件失败: " followed by the system's text.
Status write_file(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// The whole save: dialog, then write; answers true (written), false (cancelled) or error.save.
void save_with_dialog(const SavePathChooser& chooser, shell::WorkPool& pool,
                      std::string suggested_name, std::vector<std::uint8_t> content,
                      shell::Responder responder);

// A chooser that asks nobody: every save goes to `folder`/<suggested name>, or is cancelled when
// `folder` is empty. Only for runs under automation.
SavePathChooser automatic_chooser(std::filesystem::path folder);

}  // namespace quillon::app
