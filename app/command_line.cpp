/*
 * Turns the arguments into a CommandLine and answers those that need no window. parse_command_line
 * prints nothing: it records the action, the options and the first problem. answer_without_window
 * then picks the text, the stream and the exit status from the action, with -1 telling the caller
 * to carry on and run.
 */
#include "command_line.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "commands/app_commands.hpp"
#include "log/app_log.hpp"

namespace quillon::app {

// Help wins over everything, so "quillon --bad --help" still explains itself; then the first
// bad argument; then the version.
CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  CommandLine line;
  bool version = false;
  constexpr std::string_view acceleration = "--acceleration=";
  for (std::string_view arg : args) {
    if (arg == "--automation") {
      line.automation = true;
    } else if (arg.starts_with(acceleration)) {
      // The parser sees only the part after "=", such as "never". When the option is repeated, the
      // last valid choice holds.
      if (auto choice = shell::parse_acceleration(arg.substr(acceleration.size()))) {
        line.acceleration = *choice;
      } else if (line.problem.empty()) {
        line.problem = fmt::format("'{}': the choices are auto, always and never", arg);
      }
    } else if (arg == "-h" || arg == "--help") {
      line.action = CommandLine::Action::help;
      // An earlier bad argument may have left its problem here; a help answer must not carry it.
      line.problem.clear();
      return line;
    } else if (arg == "-V" || arg == "--version") {
      // Only noted for now, since a later argument can still change the outcome: "--version --bad"
      // ends as invalid.
      version = true;
    } else if (line.problem.empty()) {
      line.problem = arg.starts_with("-") ? fmt::format("unknown option '{}'", arg)
                                          : fmt::format("unexpected argument '{}'", arg);
    }
  }
  if (!line.problem.empty()) {
    line.action = CommandLine::Action::invalid;
  } else if (version) {
    line.action = CommandLine::Action::version;
  }
  return line;
}

std::string help_text(std::string_view program) {
  // The text is a fmt format string, so a literal brace added to it must be doubled.
  return fmt::format(
      "Usage: {} [OPTION]\n"
      "Quillon, a serial-port debugging assistant: open a serial port, a TCP or UDP socket or a\n"
      "Bluetooth LE link, watch what the device sends as text, hex or a waveform, and send to it.\n"
      "\n"
      "  -h, --help        show this help and exit\n"
      "  -V, --version     show the version and the packaging of this build and exit\n"
      "      --automation  let a WebDriver client drive the window (for tests)\n"
      "      --acceleration=auto|always|never\n"
      "                    how the window composites: auto turns it off where the only\n"
      "                    OpenGL is a software one\n"
      "\n"
      "Settings, logs and crash records are kept in $XDG_DATA_HOME/com.quillon.app\n"
      "(by default ~/.local/share/com.quillon.app).\n",
      program);
}

std::string version_text(std::string_view distribution) {
  // For the packaging name "deb" the line ends in "1.6.1 (deb)".
  return fmt::format("{} {} ({})\n", kProductName, kVersion, distribution);
}

int answer_without_window(const CommandLine& line, std::string_view distribution) {
  switch (line.action) {
    case CommandLine::Action::run:
      return -1;
    case CommandLine::Action::help:
      std::fputs(help_text("quillon").c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::fputs(version_text(distribution).c_str(), stdout);
      return 0;
    case CommandLine::Action::invalid:
      // Goes to standard error, so a script reading standard output does not take it for an
      // answer.
      std::fprintf(stderr, "quillon: %s\nTry 'quillon --help' for more information.\n",
                   line.problem.c_str());
      return 2;
  }
  // Each Action returns above, so only a value outside the enum gets here. A new action without
  // its own case would make the program run.
  return -1;
}

}  // namespace quillon::app
