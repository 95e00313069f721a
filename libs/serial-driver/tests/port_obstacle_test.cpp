// The hints for ports the system refuses, against a real second process and a pseudo-terminal
// whose mode shuts a user out.
#include "quillon/serial-driver/port_obstacle.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/test/pty_pair.hpp"

extern char** environ;

namespace quillon::driver {
namespace {

// tty-probe as a child process: its stdin stays open until finish(), its stdout is read here.
class Probe {
 public:
  explicit Probe(std::vector<std::string> args, std::string program = QUILLON_TTY_PROBE) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    args.insert(args.begin(), std::move(program));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_stdin.reset(in[1]);
    m_stdout.reset(out[0]);
    if (spawned != 0) throw std::runtime_error("cannot start tty-probe");
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() { finish(); }

  int pid() const { return static_cast<int>(m_pid); }

  // Everything the probe prints until it closes its output (or, with `until`, up to that line).
  std::string read_output(const std::string& until = "") {
    std::string text;
    char buffer[4096];
    while (until.empty() || text.find(until) == std::string::npos) {
      pollfd p{m_stdout.get(), POLLIN, 0};
      // Generous bound so a broken test fails instead of hanging; never a timing assertion.
      if (::poll(&p, 1, 10000) <= 0) throw std::runtime_error("tty-probe went quiet");
      const ssize_t n = ::read(m_stdout.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  int finish() {
    m_stdin.reset();
    if (m_pid <= 0) return m_status;
    ::waitpid(m_pid, &m_status, 0);
    m_pid = 0;
    return m_status;
  }

 private:
  pid_t m_pid = 0;
  int m_status = 0;
  UniqueFd m_stdin;
  UniqueFd m_stdout;
};

std::map<std::string, std::string> lines_of(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// Opens `path` in a probe running as a user outside every group of the node: nobody when this
// test runs as root (which no mode shuts out), else this user.
std::map<std::string, std::string> open_as_outsider(const std::string& path) {
  std::vector<std::string> args = {"open", path};
  if (::geteuid() == 0) args.insert(args.end(), {"65534", "65534"});
  Probe probe(std::move(args));
  auto fields = lines_of(probe.read_output());
  EXPECT_EQ(probe.finish(), 0);
  return fields;
}

std::string group_name(gid_t gid) {
  const group* g = ::getgrgid(gid);
  return g != nullptr ? g->gr_name : std::to_string(gid);
}

TEST(PortObstacle, BusyPortNamesTheProcessThatHoldsIt) {
  test::PtyPair pty;
  Probe holder({"hold", pty.path()});
  ASSERT_NE(holder.read_output("held\n").find("held"), std::string::npos);

  Result<std::unique_ptr<Device>> opened = open_device(pty.path(), {});
  ASSERT_FALSE(opened.ok());
  const Error& e = opened.error();
  EXPECT_EQ(e.code, "error.serial.busy");
  EXPECT_EQ(e.params, (std::map<std::string, std::string>{
                          {"holder", "tty-probe"}, {"holderPid", std::to_string(holder.pid())}}));
  EXPECT_EQ(e.detail, "cannot open " + pty.path() +
                          ": Device or resource busy (os error 16); held by tty-probe (pid " +
                          std::to_string(holder.pid()) + ")");

  EXPECT_EQ(holder.finish(), 0);
  EXPECT_TRUE(open_device(pty.path(), {}).ok());
}

TEST(PortObstacle, TheLockOwnerComesBeforeOtherOpeners) {
  test::PtyPair pty;
  Probe opener({"keep", pty.path()});
  ASSERT_NE(opener.read_output("held\n").find("held"), std::string::npos);
  // Without a lock, the process that has the port open is all there is to name.
  std::optional<PortHolder> found = find_port_holder(pty.path());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->pid, opener.pid());
  EXPECT_EQ(found->name, "tty-probe");

  Probe locker({"hold", pty.path()});
  ASSERT_NE(locker.read_output("held\n").find("held"), std::string::npos);
  found = find_port_holder(pty.path());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->pid, locker.pid());
}

TEST(PortObstacle, ARunningAdapterGrabberIsASuspect) {
  // tty-probe under the name of a program known to take new adapters.
  char folder[] = "/tmp/quillon-suspect-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/brltty";
  ASSERT_EQ(::symlink(QUILLON_TTY_PROBE, link.c_str()), 0);
  test::PtyPair pty;
  std::optional<PortHolder> found;
  {
    Probe grabber({"keep", pty.path()}, link);
    ASSERT_NE(grabber.read_output("held\n").find("held"), std::string::npos);
    found = find_port_suspect();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "brltty");
    // The lowest pid wins: ours, or a real brltty of this machine that started before it.
    EXPECT_LE(found->pid, grabber.pid());
  }
  ::unlink(link.c_str());
  ::rmdir(folder);
}

TEST(PortObstacle, BusyPortHeldByThisProcessNamesNoOne) {
  test::PtyPair pty;
  auto first = open_device(pty.path(), {});
  ASSERT_TRUE(first.ok());
  auto second = open_device(pty.path(), {});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code, "error.serial.busy");
  EXPECT_TRUE(second.error().params.empty());
  EXPECT_FALSE(find_port_holder(pty.path()).has_value());
}

TEST(PortObstacle, RefusedPortNamesTheGroupToJoin) {
  test::PtyPair pty;
  // Group members may use the node, nobody else; as root the node goes to the usual serial group.
  if (::geteuid() == 0) {
    const group* dialout = ::getgrnam("dialout");
    ASSERT_EQ(::chown(pty.path().c_str(), 0, dialout != nullptr ? dialout->gr_gid : 20), 0);
    ASSERT_EQ(::chmod(pty.path().c_str(), 0660), 0);
  } else {
    ASSERT_EQ(::chmod(pty.path().c_str(), 0060), 0);  // the owner is shut out too
  }
  struct stat node {};
  ASSERT_EQ(::stat(pty.path().c_str(), &node), 0);
  const std::string group = group_name(node.st_gid);

  const auto fields = open_as_outsider(pty.path());
  EXPECT_EQ(fields.at("code"), "error.serial.permission");
  EXPECT_EQ(fields.at("param.group"), group);
  EXPECT_EQ(fields.at("detail"),
            "cannot open " + pty.path() + ": Permission denied (os error 13); " + pty.path() +
                " belongs to the group \"" + group + "\": add your user to it (sudo usermod -aG " +
                group + " $USER) and log in again");
}

TEST(PortObstacle, NoGroupIsNamedWhenMembershipWouldNotHelp) {
  test::PtyPair pty;
  ASSERT_EQ(::chmod(pty.path().c_str(), 0600), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(pty.path().c_str(), 0000), 0);
  }

  const auto fields = open_as_outsider(pty.path());
  EXPECT_EQ(fields.at("code"), "error.serial.permission");
  EXPECT_EQ(fields.count("param.group"), 0u);
  EXPECT_EQ(fields.at("detail"), "cannot open " + pty.path() + ": Permission denied (os error 13)");
  EXPECT_FALSE(device_group(pty.path()).has_value());
}

}  // namespace
}  // namespace quillon::driver
