// Key pairs and signatures made with the minisign program, in a folder of the test's own. The
// keys live only as long as the test.
#pragma once

#include <filesystem>
#include <string>

namespace quillon::app::test {

class MinisignTool {
 public:
  MinisignTool();
  ~MinisignTool();
  MinisignTool(const MinisignTool&) = delete;
  MinisignTool& operator=(const MinisignTool&) = delete;

  const std::filesystem::path& folder() const { return m_folder; }
  // A new key pair under `name`; returns the public key as Base64 of the key file.
  std::string generate(const std::string& name);
  // The signature file's text for `file`, made with key `name`; legacy signs the file itself
  // instead of its hash.
  std::string sign(const std::string& name, const std::filesystem::path& file,
                   const std::string& trusted_comment, bool legacy = false);

 private:
  std::filesystem::path m_folder;
};

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);
std::string base64(const std::string& bytes);

}  // namespace quillon::app::test

namespace quillon::app::test {
std::string unbase64(const std::string& text);
}  // namespace quillon::app::test
