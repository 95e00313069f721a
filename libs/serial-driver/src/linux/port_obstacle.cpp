#include "quillon/serial-driver/port_obstacle.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace quillon::driver {

namespace {

std::optional<int> pid_of(const std::string& name) {
  int pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool opens_device(const std::filesystem::path& fd_folder, dev_t device) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fd_folder, ec)) {
    struct stat target {};
    // stat follows the descriptor's link to the open file itself, whatever name it was opened by.
    if (::stat(entry.path().c_str(), &target) == 0 && S_ISCHR(target.st_mode) &&
        target.st_rdev == device) {
      return true;
    }
  }
  return false;
}

std::string command_name(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// The process whose lock on the node keeps others out, from /proc/locks ("1: FLOCK ADVISORY
// WRITE <pid> <major>:<minor>:<inode> 0 EOF", device numbers in hex; waiters carry "->").
std::optional<int> lock_owner(const struct stat& node, int self) {
  std::ifstream locks("/proc/locks");
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", ::major(node.st_dev), ::minor(node.st_dev),
                static_cast<unsigned long long>(node.st_ino));
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, pid_text, file;
    fields >> id >> kind;
    if (kind == "->") continue;
    fields >> mode >> access >> pid_text >> file;
    if (file != wanted) continue;
    const std::optional<int> pid = pid_of(pid_text);
    if (pid && *pid != self && std::filesystem::exists("/proc/" + pid_text)) return pid;
  }
  return std::nullopt;
}

// Without a lock, any other process with the node open: the lowest pid.
std::optional<int> first_opener(const struct stat& node, int self) {
  std::optional<int> best;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::optional<int> pid = pid_of(entry.path().filename().string());
    if (!pid || *pid == self || (best && *best < *pid)) continue;
    if (opens_device(entry.path() / "fd", node.st_rdev)) best = pid;
  }
  return best;
}

bool held_here(const std::string& path) {
  struct stat node {};
  return ::stat(path.c_str(), &node) == 0 && opens_device("/proc/self/fd", node.st_rdev);
}

}  // namespace

std::optional<std::string> device_group(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0) return std::nullopt;
  if ((node.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return std::nullopt;
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    return std::string(found->gr_name);
  }
  return std::to_string(node.st_gid);
}

std::optional<PortHolder> find_port_holder(const std::string& path) {
  struct stat node {};
  if (::stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) return std::nullopt;
  const int self = static_cast<int>(::getpid());
  std::optional<int> pid = lock_owner(node, self);
  if (!pid) pid = first_opener(node, self);
  if (!pid) return std::nullopt;
  return PortHolder{*pid, command_name(*pid)};
}

std::optional<PortHolder> find_port_suspect() {
  static constexpr std::string_view known[] = {"ModemManager", "brltty"};
  std::optional<PortHolder> best;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::optional<int> pid = pid_of(entry.path().filename().string());
    if (!pid || (best && best->pid < *pid)) continue;
    const std::string name = command_name(*pid);
    for (std::string_view k : known) {
      if (name == k) best = PortHolder{*pid, name};
    }
  }
  return best;
}

void explain_open_failure(Error& error, const std::string& path) {
  if (error.code == "error.serial.permission") {
    const std::optional<std::string> group = device_group(path);
    if (!group) return;
    error.params["group"] = *group;
    error.detail += fmt::format(
        "; {} belongs to the group \"{}\": add your user to it (sudo usermod -aG {} $USER) and "
        "log in again",
        path, *group, *group);
  } else if (error.code == "error.serial.busy") {
    if (const std::optional<PortHolder> holder = find_port_holder(path)) {
      error.params["holder"] = holder->name;
      error.params["holderPid"] = std::to_string(holder->pid);
      error.detail += fmt::format("; held by {} (pid {})", holder->name, holder->pid);
    } else if (held_here(path)) {
      // This process keeps it itself: no other program to blame.
    } else if (const std::optional<PortHolder> suspect = find_port_suspect()) {
      error.params["suspect"] = suspect->name;
      error.params["suspectPid"] = std::to_string(suspect->pid);
      error.detail +=
          fmt::format("; {} (pid {}) is running and may hold it", suspect->name, suspect->pid);
    }
  }
}

}  // namespace quillon::driver
