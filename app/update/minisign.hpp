// minisign signatures checked with libsodium: Ed25519 over the file ("Ed", legacy) or over its
// BLAKE2b-512 hash ("ED", prehashed), the key id matched, the trusted comment's own signature
// checked. Every failure's text names the signature or the public key, which the page maps to its
// signature message.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "quillon/serial-driver/result.hpp"

namespace quillon::app::update {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> comment_signature{};
};

// The key as the build carries it: Base64 of the whole public key file (comment line included),
// the file's text itself, or its bare key line.
Result<PublicKey> parse_public_key(std::string_view text);

// A signature file's text, or the Base64 of it (the manifest may carry either).
Result<Signature> parse_signature(std::string_view text);

// Reads `file` in pieces for a prehashed signature; a legacy one needs the whole file in memory.
Status verify_file(const PublicKey& key, const Signature& signature,
                   const std::filesystem::path& file);

}  // namespace quillon::app::update
