/*
 * Feeds argument lists to parse_command_line and checks the resulting action, automation flag,
 * compositing choice and problem text. The version and help texts are checked separately, as plain
 * strings. Nothing is started, so the tests show only how arguments are read and which one wins
 * when several conflict.
 */
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ChoosesWhatToDo) {
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    bool automation;
    std::string problem;
  };
  // Help wins over version and over a bad argument, and a bad argument wins over version. In the
  // last row both -x and -y are unknown, but the problem names only the first, and the automation
  // flag read before them stays set.
  const std::vector<Case> cases = {
      {{}, Action::run, false, ""},
      {{"--automation"}, Action::run, true, ""},
      {{"--version"}, Action::version, false, ""},
      {{"-V"}, Action::version, false, ""},
      {{"--help"}, Action::help, false, ""},
      {{"-h", "--version"}, Action::help, false, ""},
      // help explains itself even after a bad argument; a bad one stops --version
      {{"--bogus", "--help"}, Action::help, false, ""},
      {{"--bogus", "--version"}, Action::invalid, false, "unknown option '--bogus'"},
      {{"--version", "port"}, Action::invalid, false, "unexpected argument 'port'"},
      {{"--automation", "-x", "-y"}, Action::invalid, true, "unknown option '-x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.automation, c.automation);
    EXPECT_EQ(line.problem, c.problem);
  }
}

TEST(CommandLine, TakesTheCompositingChoice) {
  using shell::Acceleration;
  // Without the option the choice is automatic.
  EXPECT_EQ(parse_command_line({}).acceleration, Acceleration::automatic);
  EXPECT_EQ(parse_command_line({"--acceleration=never"}).acceleration, Acceleration::never);
  EXPECT_EQ(parse_command_line({"--acceleration=always"}).acceleration, Acceleration::always);
  // An unknown choice makes the whole command line invalid, and the message quotes the argument as
  // typed.
  const CommandLine bad = parse_command_line({"--acceleration=fast"});
  EXPECT_EQ(bad.action, Action::invalid);
  EXPECT_EQ(bad.problem, "'--acceleration=fast': the choices are auto, always and never");
}

// The version number is written out here, so these lines must change along with it; the packaging
// name is the caller's argument.
TEST(CommandLine, VersionNamesTheProductVersionAndPackaging) {
  EXPECT_EQ(version_text("deb"), "Quillon 1.6.1 (deb)\n");
  EXPECT_EQ(version_text("development"), "Quillon 1.6.1 (development)\n");
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = help_text("quillon");
  EXPECT_TRUE(help.starts_with("Usage: quillon [OPTION]\n"));
  // "--acceleration=" is searched for with its equals sign because it takes a value.
  for (const char* option : {"--help", "--version", "--automation", "--acceleration="}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace quillon::app
