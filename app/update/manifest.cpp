/*
 * Turns the feed's JSON into an offer for one platform. The checks run from the outer object
 * inwards and the first failure ends the parse with an error. Release notes and date are optional;
 * the signature only has to be a string here, and its content is examined when it is parsed.
 */
#include "update/manifest.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "update/version.hpp"

namespace quillon::app::update {

namespace {

Error unusable(std::string_view why) {
  return Error{"error.update",
               fmt::format("Could not fetch a valid release JSON from the remote: {}", why)};
}

// Null for a missing field and for one of another type. The pointer refers into `object` and is
// valid only as long as that lives.
const nlohmann::json* text_field(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

Result<ReleaseOffer> parse_manifest(std::string_view body, std::string_view platform) {
  // With exceptions turned off, a syntax error yields a discarded value.
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return unusable("invalid JSON");
  if (!doc.is_object()) return unusable("invalid JSON: not an object");
  const auto* version = text_field(doc, "version");
  // Parsed only as a check; the offer keeps the text as the feed wrote it.
  if (version == nullptr || !parse_version(version->get<std::string>())) {
    return unusable("missing or invalid version");
  }
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return unusable("missing platforms");
  const auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end() || !entry->is_object()) {
    return unusable(fmt::format("missing platform {}", platform));
  }
  const auto* url = text_field(*entry, "url");
  const auto* signature = text_field(*entry, "signature");
  if (url == nullptr || signature == nullptr) {
    return unusable(fmt::format("missing url or signature for platform {}", platform));
  }
  const std::string address = url->get<std::string>();
  // Plain http passes here; `FetchOptions::allow_http` decides whether it may be fetched.
  if (!address.starts_with("https://") && !address.starts_with("http://")) {
    return unusable(fmt::format("invalid download address for platform {}", platform));
  }
  ReleaseOffer offer;
  offer.version = version->get<std::string>();
  if (const auto* notes = text_field(doc, "notes")) offer.notes = notes->get<std::string>();
  if (const auto* date = text_field(doc, "pub_date")) offer.pub_date = date->get<std::string>();
  offer.url = address;
  offer.signature = signature->get<std::string>();
  return offer;
}

}  // namespace quillon::app::update
