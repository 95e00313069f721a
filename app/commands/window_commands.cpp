/*
 * Registers the window commands through one template that holds their common steps: pick the
 * target label, get the shell or answer its error, then run the small operation passed in. They
 * run directly because the shell's operations belong to the main thread.
 */
#include "commands/window_commands.hpp"

#include <string>

namespace quillon::app {

using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

// Called from the splash without a label, a command acts on "splash"; with the label "main" it
// acts on the main window instead.
std::string target_label(const ArgObject& a) {
  auto label = a.get_optional<std::string>("label");
  return label ? *label : a.caller_window();
}

template <class Op>
void add_window_op(shell::CommandRegistry& registry, std::string name, const ShellRef& shell,
                   Op op) {
  registry.add<std::string>(std::move(name), Runs::direct, target_label,
                            [&shell, op](const std::string& label) -> CommandResult {
                              // Looked up at each call, since at registration there is no shell
                              // yet. A call before it is set, or after it is cleared, answers
                              // "error.window".
                              auto s = shell.require();
                              if (!s) return s.error();
                              return op(*s.value(), label);
                            });
}

CommandResult as_null(const Status& status) {
  if (!status) return status.error();
  return nlohmann::json(nullptr);
}

}  // namespace

void register_window_commands(shell::CommandRegistry& registry, const ShellRef& shell) {
  using shell::Shell;
  add_window_op(registry, "window_show", shell,
                [](Shell& s, const std::string& l) { return as_null(s.show_window(l)); });
  add_window_op(registry, "window_minimize", shell,
                [](Shell& s, const std::string& l) { return as_null(s.minimize_window(l)); });
  add_window_op(registry, "window_toggle_maximize", shell, [](Shell& s, const std::string& l) {
    return as_null(s.toggle_maximize_window(l));
  });
  add_window_op(registry, "window_close", shell,
                [](Shell& s, const std::string& l) { return as_null(s.close_window(l)); });
  add_window_op(registry, "window_start_drag", shell,
                [](Shell& s, const std::string& l) { return as_null(s.start_drag(l)); });
  // Has a value to return, so it unpacks the result itself where the others use as_null.
  add_window_op(registry, "window_is_maximized", shell,
                [](Shell& s, const std::string& l) -> CommandResult {
                  auto maximized = s.is_maximized(l);
                  if (!maximized) return maximized.error();
                  return nlohmann::json(maximized.value());
                });
}

}  // namespace quillon::app
