// A small program the crash and backup tests run as a child, so that real crashes end a real
// process. Usage: crash_child <mode> <folder> [args]
//   segv <log folder>            raises SIGSEGV with the crash handler installed
//   segv-off <log folder>        the same with the log-file switch off
//   throw <log folder>           an uncaught exception on a thread named "serial-reader"
//   backup-cut <record> <text>   writes the backup's temporary file, then dies before the rename
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "atomic_file.hpp"
#include "log/crash_record.hpp"

int main(int argc, char** argv) {
  using namespace quillon::app;
  if (argc < 3) return 2;
  // The crashes here are on purpose; no core files for them.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  const std::string mode = argv[1];
  static std::atomic<bool> file_switch{true};

  if (mode == "backup-cut" && argc == 4) {
    if (!write_temporary(argv[2], argv[3])) return 3;
    ::raise(SIGKILL);
  }

  install_crash_handler("1.6.1", file_switch);
  set_crash_log_folder(argv[2]);
  if (mode == "segv" || mode == "segv-off") {
    file_switch = mode == "segv";
    ::raise(SIGSEGV);
  }
  if (mode == "throw") {
    std::thread worker([] {
      ::pthread_setname_np(::pthread_self(), "serial-reader");
      throw std::runtime_error("port vanished");
    });
    worker.join();
  }
  return 4;
}
