// An HTTPS file server on 127.0.0.1 for the certificate tests: `openssl s_server -WWW` serving a
// folder of the test's own, with a self-signed certificate for 127.0.0.1 made for the run.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quillon::app::test {

class TlsTestServer {
 public:
  // Serves the files of `folder`; writes cert.pem and key.pem there.
  explicit TlsTestServer(std::filesystem::path folder);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  std::string url(const std::string& path) const;
  std::filesystem::path certificate() const { return m_folder / "cert.pem"; }

 private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
  std::FILE* m_output = nullptr;  // kept open, so openssl never writes into a closed pipe
  int m_port = 0;
};

}  // namespace quillon::app::test
