/*
 * Appends a short text record to a log file when the process dies of one of the signals listed
 * below or of std::terminate, then lets the death take its course through the earlier handlers.
 * install_crash_handler fills the static state and registers on_signal and on_terminate;
 * set_crash_log_folder redirects later records to another folder. Both handlers build the record
 * in a stack buffer and write it with plain system calls, because heap and locks may be unusable
 * after a crash.
 */
#include "log/crash_record.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstring>
#include <exception>
#include <system_error>

namespace quillon::app {

namespace {

// Everything below is written before any crash can read it (install time, main thread), except
// the folder switch, which flips one atomic index after filling the other slot.
struct CrashFiles {
  char folder[PATH_MAX] = {};
  char file[PATH_MAX] = {};
  char rotated[PATH_MAX] = {};
};

constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::array<CrashFiles, 2> g_files;
std::atomic<int> g_active{0};
// Null until installation, which append_record treats as switched off. The flag it points to must
// live as long as a crash can happen.
const std::atomic<bool>* g_enabled = nullptr;
char g_version[32] = {};
char g_process_name[17] = {};
pid_t g_main_tid = 0;
// Entry i holds the earlier action of kSignals[i]; on_signal relies on the shared index.
std::array<struct sigaction, kSignals.size()> g_previous{};
std::terminate_handler g_previous_terminate = nullptr;
// Set with exchange, so when several threads fail at once only the first writes a record.
std::atomic<bool> g_recorded{false};
// The handler's frames, among them a 4096-byte record and a PATH_MAX path, have to fit in here.
alignas(16) char g_alt_stack[64 * 1024];

// A bounded text builder over a stack buffer; no allocation, no locale.
class Text {
 public:
  // Text beyond the buffer is cut without notice. No terminator is stored, so readers need size().
  void add(const char* s) {
    while (*s != '\0' && m_len < sizeof(m_buf)) m_buf[m_len++] = *s++;
  }
  // Digits come out lowest first, are padded with zeros and then copied in reverse: 7 with width 2
  // is collected as "7", "0" and written as "07". The 24 places hold the 20 decimal digits of the
  // largest 64-bit value; the digit table allows bases up to 16.
  void add_number(unsigned long long value, int width = 1, int base = 10) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value != 0 && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    while (n > 0 && m_len < sizeof(m_buf)) m_buf[m_len++] = digits[--n];
  }
  const char* data() const { return m_buf; }
  std::size_t size() const { return m_len; }

 private:
  char m_buf[4096];
  std::size_t m_len = 0;
};

void copy_text(char* dest, std::size_t size, const std::string& text) {
  std::strncpy(dest, text.c_str(), size - 1);
  // strncpy stores no terminator when the text fills the space; longer text is cut.
  dest[size - 1] = '\0';
}

void fill_files(CrashFiles& files, const std::filesystem::path& folder, const char* name) {
  copy_text(files.folder, sizeof(files.folder), folder.string());
  copy_text(files.file, sizeof(files.file), (folder / name).string());
  copy_text(files.rotated, sizeof(files.rotated), (folder / name).string() + ".1");
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), as in the well-known algorithm.
void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
  // Moves the start of the count to 1 March of year 0, which puts the leap day at the end of a
  // computed year.
  z += 719468;
  // An era is 400 years, or 146097 days. The correction makes the division round down for negative
  // counts too.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
  // is 1 January; 369 + 1600 makes 1969, and one is added because January and February belong to
  // the next civil year.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

void add_header(Text& out) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Split by hand, as gmtime is not among the functions allowed in a signal handler.
  const long long days = now.tv_sec / 86400;
  const long long secs = now.tv_sec % 86400;
  long long year = 0;
  unsigned month = 0, day = 0;
  civil_from_days(days, year, month, day);
  out.add("[");
  out.add_number(static_cast<unsigned long long>(year), 4);
  out.add("-");
  out.add_number(month, 2);
  out.add("-");
  out.add_number(day, 2);
  out.add("T");
  // Second 45296 of the day reads 12:34:56.
  out.add_number(static_cast<unsigned long long>(secs / 3600), 2);
  out.add(":");
  out.add_number(static_cast<unsigned long long>(secs / 60 % 60), 2);
  out.add(":");
  out.add_number(static_cast<unsigned long long>(secs % 60), 2);
  out.add(".");
  // Microseconds, padded: 5000000 ns become "005000".
  out.add_number(static_cast<unsigned long long>(now.tv_nsec / 1000), 6);
  out.add("Z] v");
  out.add(g_version);
  out.add(" linux-x86_64 thread=");

  char name[17] = {};
  // Tested first, because the main thread also carries the process's name and would otherwise read
  // as unnamed.
  if (static_cast<pid_t>(::syscall(SYS_gettid)) == g_main_tid) {
    out.add("main");
  } else if (::prctl(PR_GET_NAME, name) != 0 || std::strcmp(name, g_process_name) == 0) {
    out.add("<unnamed>");  // a thread nobody named carries the process's name
  } else {
    out.add(name);
  }
  out.add("\n");
}

void make_folders(const char* folder) {
  char path[PATH_MAX];
  std::size_t len = 0;
  for (const char* p = folder; *p != '\0' && len + 1 < sizeof(path); ++p) {
    // For "/a/b" the loop makes "/a" at the second slash and the call after it makes "/a/b"; the
    // length test skips the root. An existing folder only makes mkdir fail, which is ignored.
    if (*p == '/' && len > 0) {
      path[len] = '\0';
      ::mkdir(path, 0755);
    }
    path[len++] = *p;
  }
  path[len] = '\0';
  ::mkdir(path, 0755);
}

void append_record(const Text& record) {
  if (g_enabled == nullptr || !g_enabled->load()) return;
  const CrashFiles& files = g_files[static_cast<std::size_t>(g_active.load())];
  make_folders(files.folder);
  struct stat st {};
  // The size is tested before writing, so the file can pass the limit by one record. The rename
  // replaces an older rotated file; if it fails, the record is dropped and the file grows no
  // further.
  if (::stat(files.file, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > kCrashLogLimit &&
      ::rename(files.file, files.rotated) != 0) {
    return;
  }
  const int fd = ::open(files.file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // A short or failed write is not retried: the process is ending.
  [[maybe_unused]] const ssize_t written = ::write(fd, record.data(), record.size());
  ::close(fd);
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic exception)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (aborted)";
  }
  return "unknown signal";
}

void on_signal(int sig, siginfo_t* info, void*) {
  // A terminate that already wrote its record ends in abort(); one record per crash.
  if (!g_recorded.exchange(true)) {
    Text record;
    add_header(record);
    record.add("fatal signal ");
    record.add(signal_name(sig));
    // Only a fault the kernel raised has an address; a sent signal carries the sender there.
    if (sig != SIGABRT && info != nullptr && info->si_code > 0) {
      record.add(" at address 0x");
      record.add_number(reinterpret_cast<std::uintptr_t>(info->si_addr), 1, 16);
    }
    record.add("\n\n");
    append_record(record);
  }
  // Only the signal that arrived gets its earlier action back. Without this step the raise below
  // would lead into this handler again and again.
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
  }
  // Delivered once this handler returns, now with the previous action (by default: the end).
  ::raise(sig);
}

void on_terminate() {
  if (!g_recorded.exchange(true)) {
    Text record;
    add_header(record);
    record.add("terminate called");
    // Null when terminate was called with no exception in flight; the record then ends after
    // "terminate called".
    if (auto current = std::current_exception()) {
      try {
        // Rethrowing is how the stored exception's type and text are reached.
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        record.add(" after an uncaught exception:\n");
        record.add(e.what());
      } catch (...) {
        record.add(" after an uncaught exception of an unknown type");
      }
    }
    record.add("\n\n");
    append_record(record);
  }
  // The abort below covers a missing earlier handler and one that returns.
  if (g_previous_terminate != nullptr) g_previous_terminate();
  ::abort();
}

}  // namespace

void install_crash_handler(std::string_view version, const std::atomic<bool>& enabled) {
  // The state is filled before the first sigaction call, since a signal can arrive right after it.
  g_enabled = &enabled;
  copy_text(g_version, sizeof(g_version), std::string(version));
  ::prctl(PR_GET_NAME, g_process_name);
  // The calling thread is the one that records will name "main", so install from the main thread.
  g_main_tid = static_cast<pid_t>(::syscall(SYS_gettid));
  std::error_code ec;
  auto temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  // Records go to the temporary folder until set_crash_log_folder names another.
  fill_files(g_files[0], temp, "quillon-crash.log");
  g_active.store(0);

  // A stack overflow on the main thread still gets its record.
  stack_t alt{};
  alt.ss_sp = g_alt_stack;
  alt.ss_size = sizeof(g_alt_stack);
  ::sigaltstack(&alt, nullptr);

  struct sigaction action {};
  action.sa_sigaction = on_signal;
  // SA_SIGINFO selects the three-argument handler; SA_ONSTACK uses the alternate stack, which
  // Linux keeps per thread, so it serves the installing thread.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], &action, &g_previous[i]);
  }
  g_previous_terminate = std::set_terminate(on_terminate);
}

void set_crash_log_folder(const std::filesystem::path& log_folder) {
  // Picks the idle slot: with 0 active, slot 1 is filled and then published, so a crash midway
  // still finds complete paths. Calls must not overlap, or both would fill the same slot.
  const int next = 1 - g_active.load();
  fill_files(g_files[static_cast<std::size_t>(next)], log_folder, "crash.log");
  g_active.store(next);
}

}  // namespace quillon::app
