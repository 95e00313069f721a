/*
 * Runs `openssl s_server` as a child process and learns its port from what it prints. The
 * constructor makes the certificate first, then forks with the child's output on a pipe and reads
 * until the listening line appears, so url() has a valid port once construction succeeds. The
 * destructor stops and reaps the child before closing the pipe.
 */
#include "tls_test_server.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace quillon::app::test {

namespace fs = std::filesystem;

TlsTestServer::TlsTestServer(fs::path folder) : m_folder(std::move(folder)) {
  // The address stands in subjectAltName as an IP entry, because clients match a numeric host
  // against that. -nodes leaves the key unencrypted, so no passphrase is asked for.
  const std::string make_cert =
      "cd '" + m_folder.string() +
      "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 2 -keyout key.pem "
      "-out cert.pem >/dev/null 2>&1";
  if (std::system(make_cert.c_str()) != 0) throw std::runtime_error("cannot make a certificate");

  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("no pipe");
  m_pid = ::fork();
  if (m_pid < 0) throw std::runtime_error("cannot start openssl");
  if (m_pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // The folder is changed in the child alone: -WWW serves files relative to the current folder,
    // and the test process keeps its own.
    if (::chdir(m_folder.c_str()) != 0) ::_exit(127);
    ::execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-WWW", "-cert",
             "cert.pem", "-key", "key.pem", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The line "ACCEPT 127.0.0.1:<port>" tells where it listens.
  m_output = ::fdopen(out[0], "r");
  char line[256];
  while (m_port == 0 && std::fgets(line, sizeof line, m_output) != nullptr) {
    const std::string_view text(line);
    if (text.starts_with("ACCEPT ")) m_port = std::atoi(line + text.rfind(':') + 1);
  }
  // Output ended without a port. The destructor does not run when a constructor throws, so the
  // child is reaped here.
  if (m_port == 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    std::fclose(m_output);
    throw std::runtime_error("openssl did not start listening");
  }
}

TlsTestServer::~TlsTestServer() {
  ::kill(m_pid, SIGTERM);
  ::waitpid(m_pid, nullptr, 0);
  std::fclose(m_output);
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace quillon::app::test
