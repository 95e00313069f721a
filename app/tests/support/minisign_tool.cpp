/*
 * Drives the minisign command line program through the shell and moves its results in and out as
 * text. The constructor makes a private folder that the destructor deletes with the keys in it. A
 * key is known by its name alone, which maps to a .pub and a .key file there, so generate() must
 * have run for a name before sign() can use it. The free functions below handle whole files and
 * Base64.
 */
#include "minisign_tool.hpp"

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quillon::app::test {

namespace fs = std::filesystem;

namespace {

// With input from /dev/null a prompt meets end of file instead of hanging the test. A non-zero
// status becomes an exception that names the command.
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

std::string quote(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

MinisignTool::MinisignTool() {
  // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string and
  // holds the real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "quillon-keys-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  m_folder = pattern;
}

MinisignTool::~MinisignTool() {
  std::error_code ec;
  fs::remove_all(m_folder, ec);
}

std::string MinisignTool::generate(const std::string& name) {
  const fs::path pub = m_folder / (name + ".pub");
  const fs::path sec = m_folder / (name + ".key");
  // -W makes a key without a password, so signing needs no input, and -f replaces a pair of the
  // same name.
  run("minisign -G -W -f -p " + quote(pub) + " -s " + quote(sec));
  return base64(read_text(pub));
}

std::string MinisignTool::sign(const std::string& name, const fs::path& file,
                               const std::string& trusted_comment, bool legacy) {
  // Both the file and the key are part of the name, so signing one file with two keys gives two
  // signature files.
  const fs::path sig = m_folder / (file.filename().string() + "." + name + ".minisig");
  run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " +
      quote(m_folder / (name + ".key")) + " -m " + quote(file) + " -x " + quote(sig) + " -t " +
      quote(trusted_comment));
  return read_text(sig);
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string base64(const std::string& bytes) {
  // The length includes the closing zero byte: 3 bytes need 4 characters and so 5 places.
  // Returning the buffer as a C string drops that zero again.
  std::vector<char> out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  return out.data();
}

}  // namespace quillon::app::test

namespace quillon::app::test {

std::string unbase64(const std::string& text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // Line breaks are skipped. With no end pointer passed, libsodium fails on trailing text that is
  // not Base64 instead of stopping there.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw std::runtime_error("not base64");
  }
  // The buffer was as long as the encoded text, which is more than the decoded bytes need, so the
  // rest is cut off.
  out.resize(length);
  return out;
}

}  // namespace quillon::app::test
