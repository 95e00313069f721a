/*
 * Tests the pieces of the updater that need neither network nor files: version order, manifest
 * parsing and the reading of minisign keys and signatures. They are plain functions that return a
 * value or a failure, so the tests are mostly tables of input and expected outcome. For failures
 * the wording is checked too, since the detail text is what tells one cause from another.
 */
#include <gtest/gtest.h>

#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/version.hpp"

namespace quillon::app::update {
namespace {

TEST(UpdateVersion, OrdersReleasesAndPreReleases) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Numbers compare as numbers, so 1.6.10 is above 1.6.9 and beta.2 below beta.10, where text
  // order would say the reverse. A pre-release ranks below its release, a numeric label below a
  // word, and a leading v or a build suffix changes nothing.
  const Case cases[] = {
      {"1.6.1", "1.6.1", 0},
      {"v1.6.1", "1.6.1", 0},
      {"1.6.2", "1.6.1", 1},
      {"1.6.10", "1.6.9", 1},
      {"1.7.0", "1.6.99", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.6.0", "1.6.1", -1},
      {"1.7.0-beta.1", "1.7.0", -1},
      {"1.7.0-beta.2", "1.7.0-beta.10", -1},
      {"1.7.0-alpha", "1.7.0-beta", -1},
      {"1.7.0-1", "1.7.0-alpha", -1},
      {"1.7.0+build.5", "1.7.0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const auto a = parse_version(c.a);
    const auto b = parse_version(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(compare(*a, *b), c.order);
    // Swapping the sides must flip the sign, so each row also covers the opposite order and 0
    // stays 0.
    EXPECT_EQ(compare(*b, *a), -c.order);
  }
}

TEST(UpdateVersion, RefusesWhatIsNotAVersion) {
  // Too few or too many parts, a leading zero, a letter for a number, an empty pre-release after
  // the hyphen, and a space inside one.
  for (const char* text :
       {"", "1.6", "1.6.1.2", "01.6.1", "1.x.1", "1.6.1-", "1.6.1-be ta", "latest"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_version(text));
  }
}

TEST(UpdateManifest, ReadsTheOfferOfThisPlatform) {
  const auto offer =
      parse_manifest(R"({"version":"1.7.0","notes":"n","pub_date":"2027-01-01T00:00:00Z",
    "platforms":{"windows-x86_64":{"url":"https://a/w.exe","signature":"w"},
                 "linux-x86_64":{"url":"https://a/q.deb","signature":"s"}}})",
                     kPlatform);
  ASSERT_TRUE(offer) << offer.error().detail;
  EXPECT_EQ(offer.value().version, "1.7.0");
  EXPECT_EQ(offer.value().notes, "n");
  EXPECT_EQ(offer.value().pub_date, "2027-01-01T00:00:00Z");
  EXPECT_EQ(offer.value().url, "https://a/q.deb");
  EXPECT_EQ(offer.value().signature, "s");
}

TEST(UpdateManifest, UnusableManifestsSayReleaseJson) {
  struct Case {
    const char* body;
    const char* why;
  };
  // Each body gets about one step further than the one before, from broken JSON to a complete
  // entry whose address is a file URL. This pins the reason reported at every stage.
  const Case cases[] = {
      {"{not json", "invalid JSON"},
      {"[1]", "not an object"},
      {R"({"platforms":{}})", "missing or invalid version"},
      {R"({"version":"soon","platforms":{}})", "missing or invalid version"},
      {R"({"version":"1.7.0"})", "missing platforms"},
      {R"({"version":"1.7.0","platforms":{"windows-x86_64":{"url":"https://a","signature":"s"}}})",
       "missing platform linux-x86_64"},
      {R"({"version":"1.7.0","platforms":{"linux-x86_64":{"url":"https://a"}}})",
       "missing url or signature"},
      {R"({"version":"1.7.0","platforms":{"linux-x86_64":{"url":"file:///etc/passwd","signature":"s"}}})",
       "invalid download address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto offer = parse_manifest(c.body, kPlatform);
    ASSERT_FALSE(offer);
    EXPECT_EQ(offer.error().code, "error.update");
    // The general phrase and the specific reason must both be in the detail, whichever check
    // failed.
    EXPECT_NE(offer.error().detail.find("valid release JSON"), std::string::npos);
    EXPECT_NE(offer.error().detail.find(c.why), std::string::npos) << offer.error().detail;
  }
}

TEST(UpdateMinisign, RefusesMalformedKeysAndSignatures) {
  // Whether the text is empty, not Base64 or Base64 of the wrong content, the error names the
  // public key, so it cannot be mistaken for a signature problem.
  for (const char* key : {"", "not base64!", "UldRAAAA", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK"}) {
    SCOPED_TRACE(key);
    const auto parsed = parse_public_key(key);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().detail.find("public key"), std::string::npos);
  }
  // The third text stops after two of the four lines of a signature file. The fourth has all of
  // them, but with far too little data in the two Base64 lines.
  for (const char* sig : {"", "%%%", "untrusted comment: x\nRWQ=\n",
                          "untrusted comment: x\nAAAA\ntrusted comment: t\nAAAA\n"}) {
    SCOPED_TRACE(sig);
    const auto parsed = parse_signature(sig);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().detail.find("signature"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon::app::update
