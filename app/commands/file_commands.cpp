/*
 * Registers two asynchronous save commands that decode into the same byte record and pass it, with
 * the Responder, to save_with_dialog, which answers later. They differ only in how the content is
 * decoded.
 */
#include "commands/file_commands.hpp"

namespace quillon::app {

using shell::ArgObject;
using shell::Responder;

namespace {

struct SaveArgs {
  std::string filename;
  std::vector<std::uint8_t> content;
};

}  // namespace

void register_file_commands(shell::CommandRegistry& registry, const SavePathChooser& chooser,
                            shell::WorkPool& pool) {
  registry.add_async<SaveArgs>(
      "save_binary_file",
      [](const ArgObject& a) {
        return SaveArgs{a.get<std::string>("filename"),
                        a.get<std::vector<std::uint8_t>>("content")};
      },
      [&chooser, &pool](SaveArgs& a, Responder r) {
        save_with_dialog(chooser, pool, std::move(a.filename), std::move(a.content), std::move(r));
      });
  registry.add_async<SaveArgs>(
      "save_text_file",
      [](const ArgObject& a) {
        // The string's bytes are copied as they are, with no newline or encoding conversion: "é"
        // in UTF-8 becomes the two bytes C3 A9.
        const auto text = a.get<std::string>("content");
        return SaveArgs{a.get<std::string>("filename"),
                        std::vector<std::uint8_t>(text.begin(), text.end())};
      },
      [&chooser, &pool](SaveArgs& a, Responder r) {
        save_with_dialog(chooser, pool, std::move(a.filename), std::move(a.content), std::move(r));
      });
}

}  // namespace quillon::app
