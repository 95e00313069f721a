// The program's command line: what to do (run, print help, print the version) and the options of
// a run. Parsing and the texts are plain functions, so they answer without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/acceleration.hpp"

namespace quillon::app {

struct CommandLine {
  enum class Action { run, help, version, invalid };
  Action action = Action::run;
  bool automation = false;
  // --acceleration=auto|always|never: the web views' compositing; benchmarks compare both.
  shell::Acceleration acceleration = shell::Acceleration::automatic;
  std::string problem;  // for invalid: what was wrong, naming the argument
};

CommandLine parse_command_line(const std::vector<std::string_view>& args);

// The texts printed for --help and --version, each ending with a line break.
std::string help_text(std::string_view program);
std::string version_text(std::string_view distribution);

// Answers the command line when it asks for text instead of a window: prints it and returns the
// exit status (0, or 2 for an invalid command line). Returns -1 when the program should run.
int answer_without_window(const CommandLine& line, std::string_view distribution);

}  // namespace quillon::app
