/*
 * Parses minisign public keys and signature files and verifies a file against them. Both parsers
 * accept the text itself or Base64 of the whole file, and reduce it to fixed-size fields after
 * checking each length. `verify_file` then compares the key ids, checks the signature over the
 * file, and last the one over the trusted comment. The three public functions make sure libsodium
 * has started before they do anything else, and report failure through their return value.
 */
#include "update/minisign.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <sodium.h>

namespace quillon::app::update {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// Includes the space, because what follows the prefix is the exact text that was signed.
constexpr std::string_view kTrusted = "trusted comment: ";

Error signature_error(std::string_view why) {
  return Error{"error.update", fmt::format("signature verification failed: {}", why)};
}

Error key_error(std::string_view why) {
  return Error{"error.update", fmt::format("invalid updater public key: {}", why)};
}

// `sodium_init` gives 0 on the first start, 1 when already started and a negative value on
// failure. The static keeps the first answer, so a failed start is not retried.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;  // nothing to decode, and no buffer to decode into
  // Decoded data is shorter than its Base64 text, so the text's size is always enough.
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // With an end pointer given, the decoder stops at a foreign character and still reports success.
  // Comparing `end` with the end of the text is what rejects trailing rubbish.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), "\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// Blank lines are dropped and line ends trimmed, so CRLF files and extra newlines do not change
// the line count. The results are views into `text`, which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto at = text.find('\n');
    const auto line = trim(text.substr(0, at));
    if (!line.empty()) lines.push_back(line);
    // Needed for a last line without a newline: `npos + 1` wraps to 0, nothing would be removed
    // and the loop would not end.
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return lines;
}

// A file's text given either as itself or as Base64 of it.
std::optional<std::string> file_text(std::string_view text) {
  text = trim(text);
  if (text.starts_with(kUntrusted)) return std::string(text);
  const auto decoded = from_base64(text);
  if (!decoded) return std::nullopt;
  return std::string(decoded->begin(), decoded->end());
}

// Does not check bounds; callers must have made sure that `bytes` holds at least `from + N` bytes.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::vector<std::uint8_t>& bytes,
               std::size_t from) {
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), N, out.begin());
}

// Prints the id as a little-endian number, last byte first: the bytes 01 02 03 04 05 06 07 08
// become "0807060504030201".
std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
  std::string text;
  for (auto it = id.rbegin(); it != id.rend(); ++it) text += fmt::format("{:02X}", *it);
  return text;
}

// BLAKE2b-512 of the file, read in pieces; nothing when it cannot be read.
std::optional<std::array<std::uint8_t, 64>> hash_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 64);
  std::vector<char> buffer(64 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the fail state, yet its bytes still count, so
    // they are hashed before the loop tests the stream again.
    const auto got = static_cast<std::size_t>(in.gcount());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()), got);
  }
  // Reaching the end also sets the fail bit; only `bad` tells a real read error from that.
  if (in.bad()) return std::nullopt;
  std::array<std::uint8_t, 64> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

// Signatures without prehashing cover the file's bytes directly, so the whole file has to be in
// memory.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view text) {
  if (!sodium_ready()) return key_error("the crypto library did not start");
  std::string_view line = trim(text);
  // Declared outside the branch because `line` may end up as a view into it.
  std::optional<std::string> decoded_file;
  // The bytes "Ed" at the start of a key encode to "RW" plus a third character, so this prefix
  // marks a bare key line. Other text is treated as a key file.
  if (!line.starts_with("RW")) {
    decoded_file = file_text(line);
    if (!decoded_file) return key_error("not base64");
    const auto lines = lines_of(*decoded_file);
    const auto key_line = std::find_if(
        lines.begin(), lines.end(), [](std::string_view l) { return !l.starts_with(kUntrusted); });
    if (key_line == lines.end()) return key_error("no key line");
    line = *key_line;
  }
  const auto bytes = from_base64(line);
  // 2 bytes of algorithm, 8 of key id and 32 of key.
  if (!bytes || bytes->size() != 42) return key_error("wrong length");
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return key_error("not an Ed25519 key");
  PublicKey key;
  copy_into(key.key_id, *bytes, 2);
  copy_into(key.key, *bytes, 10);
  return key;
}

Result<Signature> parse_signature(std::string_view text) {
  if (!sodium_ready()) return signature_error("the crypto library did not start");
  const auto file = file_text(text);
  if (!file) return signature_error("the signature is not base64");
  const auto lines = lines_of(*file);
  // The order is fixed: untrusted comment, signature, trusted comment, and the signature over that
  // comment.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return signature_error("malformed signature file");
  }
  const auto sig = from_base64(lines[1]);
  // 2 bytes of algorithm, 8 of key id and 64 of signature.
  if (!sig || sig->size() != 74) return signature_error("malformed signature line");
  Signature signature;
  if ((*sig)[0] != 'E') return signature_error("unknown signature algorithm");
  // "ED" signs the BLAKE2b hash of the file, "Ed" the file itself; `verify_file` picks its method
  // from this flag.
  if ((*sig)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*sig)[1] != 'd') {
    return signature_error("unknown signature algorithm");
  }
  copy_into(signature.key_id, *sig, 2);
  copy_into(signature.signature, *sig, 10);
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  const auto comment_sig = from_base64(lines[3]);
  if (!comment_sig || comment_sig->size() != 64) {
    return signature_error("malformed trusted comment signature");
  }
  copy_into(signature.comment_signature, *comment_sig, 0);
  return signature;
}

Status verify_file(const PublicKey& key, const Signature& signature,
                   const std::filesystem::path& file) {
  if (!sodium_ready()) return signature_error("the crypto library did not start");
  // The id only names the key and proves nothing. A mismatch gives a clearer error early, while a
  // copied id still has to pass the signature checks below.
  if (signature.key_id != key.key_id) {
    return signature_error(fmt::format("key id {} does not match the public key {}",
                                       key_id_text(signature.key_id), key_id_text(key.key_id)));
  }
  int checked = -1;
  if (signature.prehashed) {
    const auto hash = hash_file(file);
    if (!hash) return signature_error("cannot read the downloaded file");
    checked = crypto_sign_verify_detached(signature.signature.data(), hash->data(), hash->size(),
                                          key.key.data());
  } else {
    const auto bytes = read_file(file);
    if (!bytes) return signature_error("cannot read the downloaded file");
    checked = crypto_sign_verify_detached(signature.signature.data(), bytes->data(), bytes->size(),
                                          key.key.data());
  }
  if (checked != 0) return signature_error("the file does not match its signature");

  // The trusted comment is signed together with the file's signature.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  // The signed message is the 64 signature bytes followed by the comment text. This order ties the
  // comment to this one signature, so a comment taken from another signature file fails.
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.comment_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return signature_error("the trusted comment does not match its signature");
  }
  return {};
}

}  // namespace quillon::app::update
