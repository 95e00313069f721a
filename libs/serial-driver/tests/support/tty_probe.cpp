// A second process for the port tests, so that what the system reports about other processes
// is seen for real:
//   tty-probe hold PATH            opens PATH exclusively, prints "held", keeps it until stdin ends
//   tty-probe keep PATH            the same, but an ordinary open without the lock
//   tty-probe open PATH [UID GID]  (as that user) opens PATH once and prints the error, if any,
//                                  as "code=", "detail=" and "param.<name>=" lines
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-driver/serial_port.hpp"

namespace {

void wait_for_end_of_input() {
  char buffer[64];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
}

int keep(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::perror("tty-probe");
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  wait_for_end_of_input();
  ::close(fd);
  return 0;
}

int hold(const std::string& path) {
  auto port = quillon::driver::SerialPort::open(path, {});
  if (!port) {
    std::fprintf(stderr, "tty-probe: %s\n", port.error().description.c_str());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  wait_for_end_of_input();
  return 0;
}

int open_once(const std::string& path, const char* uid, const char* gid) {
  if (uid != nullptr && gid != nullptr) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(std::atoi(gid)) != 0 ||
        ::setuid(std::atoi(uid)) != 0) {
      std::perror("tty-probe: cannot change user");
      return 1;
    }
  }
  auto device = quillon::driver::open_device(path, {});
  if (device) return 0;
  const quillon::Error& e = device.error();
  std::printf("code=%s\ndetail=%s\n", e.code.c_str(), e.detail.c_str());
  for (const auto& [name, text] : e.params)
    std::printf("param.%s=%s\n", name.c_str(), text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "hold" && argc == 3) return hold(argv[2]);
  if (mode == "keep" && argc == 3) return keep(argv[2]);
  if (mode == "open" && (argc == 3 || argc == 5)) {
    return open_once(argv[2], argc == 5 ? argv[3] : nullptr, argc == 5 ? argv[4] : nullptr);
  }
  std::fputs("usage: tty-probe hold|keep PATH | tty-probe open PATH [UID GID]\n", stderr);
  return 2;
}
