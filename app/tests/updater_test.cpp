/*
 * Runs the updater's check and download steps against local HTTP and TLS servers, with signatures
 * made by a minisign tool during the test. The fixture creates the keys and a package file, then
 * hands out updaters that point at the local server's feed. A test sets up routes first, calls the
 * updater, and looks at the result, the error text, the request count or the download folder.
 * Download tests build their offer directly, so they need no manifest.
 */
#include "update/updater.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/http_test_server.hpp"
#include "support/minisign_tool.hpp"
#include "support/tls_test_server.hpp"

namespace quillon::app::update {
namespace {

namespace fs = std::filesystem;
using test::HttpTestServer;
using test::MinisignTool;
using test::Route;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// 300 KiB of repeatable content. 131 and 251 share no factor, so the values cycle every 251 bytes
// (0, 131, 11, ...) and do not line up with power-of-two buffers, which makes a lost or repeated
// block show up in a comparison. The size matters too: 307200 bytes fit both download limits used
// below, while two copies exceed the 400 KiB one.
std::string package_bytes() {
  std::string bytes(300 * 1024, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) % 251);
  return bytes;
}

// Replaces the key id inside a signature file's text.
std::string with_key_id(const std::string& signature, const std::string& key_id) {
  // The second line is the Base64 of 74 bytes: 2 for the algorithm, 8 for the key id and 64 for
  // the signature. Replacing 8 bytes at offset 2 swaps just the id, so `key_id` must be 8 bytes
  // long or the line is refused for its length instead.
  const auto start = signature.find('\n') + 1;
  const auto end = signature.find('\n', start);
  std::string raw = test::unbase64(signature.substr(start, end - start));
  raw.replace(2, 8, key_id);
  return signature.substr(0, start) + test::base64(raw) + signature.substr(end);
}

// Expects the key as Base64 of the whole key file. The key line is 56 characters because it
// encodes 42 bytes (42 / 3 * 4), and the id sits at bytes 2 to 9, as in a signature line.
std::string key_id_of(const std::string& public_key) {
  const std::string file = test::unbase64(public_key);
  const auto line = file.substr(file.find('\n') + 1, 56);
  return test::unbase64(line).substr(2, 8);
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_key = m_keys.generate("release");
    m_other_key = m_keys.generate("other");
    m_package = m_keys.folder() / "quillon_1.7.0_amd64.deb";
    test::write_text(m_package, package_bytes());
    // Only the path is set; the folder is not created here.
    m_downloads = m_keys.folder() / "downloads";
  }

  // Builds a new updater for each call, running as version 1.6.1, so cases in a loop share no
  // updater state. The default limit of 1 MiB leaves room for the package.
  Updater updater(std::uint64_t max_download = 1 << 20) const {
    auto config = default_updater_config(m_server.url("/latest.json"), m_key, "1.6.1", m_downloads);
    for (FetchOptions* o : {&config.manifest_fetch, &config.download_fetch}) {
      // The test server speaks plain HTTP, which is refused by default. The one-second stall limit
      // keeps the stalled cases short.
      o->allow_http = true;
      o->connect_timeout = std::chrono::seconds(10);
      o->stall_timeout = std::chrono::seconds(1);
    }
    // Below the 100 KiB of padding that the oversized feed cases add.
    config.manifest_fetch.max_bytes = 64 * 1024;
    config.download_fetch.max_bytes = max_download;
    return Updater(std::move(config));
  }

  // An empty `url` stands for the package on the test server. The default signature is not a real
  // one, which is enough for checks because the manifest parser only asks for a string.
  std::string manifest(const std::string& version, const std::string& url = "",
                       const std::string& signature = "sig") const {
    return nlohmann::json{
        {"version", version},
        {"notes", "Fixes"},
        {"pub_date", "2027-01-01T00:00:00Z"},
        {"platforms",
         {{"linux-x86_64",
           {{"url", url.empty() ? m_server.url("/pkg.deb") : url}, {"signature", signature}}}}}}
        .dump();
  }

  // An offer as a check would return it, with the signature chosen by the caller.
  ReleaseOffer offer(const std::string& signature, const std::string& path = "/pkg.deb") const {
    return {.version = "1.7.0",
            .notes = "",
            .pub_date = "",
            .url = m_server.url(path),
            .signature = signature};
  }

  // Signs the package on disk, not the bytes a route serves, so a test can serve different bytes
  // under a valid signature. The tampering test edits "timestamp:1" in the trusted comment, so
  // that text has to stay.
  std::string signature(const std::string& key = "release", bool legacy = false) {
    return m_keys.sign(key, m_package, "timestamp:1 file:quillon_1.7.0_amd64.deb", legacy);
  }

  // A folder that was never created counts as empty, since a refusal may come before anything is
  // written.
  bool downloads_empty() const { return !fs::exists(m_downloads) || fs::is_empty(m_downloads); }

  HttpTestServer m_server;
  MinisignTool m_keys;
  std::string m_key;
  std::string m_other_key;
  fs::path m_package;
  fs::path m_downloads;
};

// The running version is 1.6.1. A leading "v" does not make a version newer, a pre-release of a
// higher version is offered, and 1.6.1-rc.1 ranks below the finished 1.6.1.
TEST_F(UpdaterTest, OffersOnlyANewerVersion) {
  struct Case {
    const char* version;
    bool offered;
  };
  for (const Case c :
       {Case{"1.7.0", true}, Case{"1.6.2", true}, Case{"1.6.1", false}, Case{"v1.6.1", false},
        Case{"1.6.0", false}, Case{"1.7.0-beta.1", true}, Case{"1.6.1-rc.1", false}}) {
    SCOPED_TRACE(c.version);
    m_server.route("/latest.json", Route::ok(manifest(c.version)));
    const auto result = updater().check();
    // An older or equal version is a success without an offer, not an error.
    ASSERT_TRUE(result) << result.error().detail;
    ASSERT_EQ(result.value().has_value(), c.offered);
    if (c.offered) {
      EXPECT_EQ(result.value()->version, c.version);
      EXPECT_EQ(result.value()->notes, "Fixes");
      EXPECT_EQ(result.value()->url, m_server.url("/pkg.deb"));
    }
  }
}

// The redirect gives only a path, so it must be resolved against the current address before the
// hosts can be compared.
TEST_F(UpdaterTest, FollowsARedirectOnTheSameHost) {
  m_server.route("/latest.json", Route::redirect("/v2/latest.json", 302));
  m_server.route("/v2/latest.json", Route::ok(manifest("1.7.0")));
  const auto result = updater().check();
  ASSERT_TRUE(result) << result.error().detail;
  ASSERT_TRUE(result.value());
  EXPECT_EQ(result.value()->version, "1.7.0");
}

TEST_F(UpdaterTest, RefusesFeedsThatCannotBeUsed) {
  // Spaces after the JSON keep it valid, so size is the only reason to refuse these bodies. With a
  // length the refusal can come from the headers; without one it comes from counting the bytes
  // received.
  const std::string big(100 * 1024, ' ');
  struct Case {
    const char* name;
    Route route;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"not found", Route::status_only(404, "gone"), {"valid release JSON", "HTTP 404"}},
      {"invalid json", Route::ok("{\"version\": "), {"valid release JSON", "invalid JSON"}},
      {"no platform",
       Route::ok(
           R"({"version":"1.7.0","platforms":{"windows-x86_64":{"url":"https://a","signature":"s"}}})"),
       {"valid release JSON", "missing platform linux-x86_64"}},
      {"redirect to another host",
       Route::redirect(m_server.url("/latest2.json", "localhost"), 302),
       {"valid release JSON", "redirect to another host refused"}},
      {"too large with a length",
       Route::ok(manifest("1.7.0") + big),
       {"valid release JSON", "larger"}},
      {"too large without a length",
       Route::ok(manifest("1.7.0") + big).without_length(),
       {"valid release JSON", "larger"}},
      {"stalled",
       Route::ok(manifest("1.7.0")).stalling_after(10),
       {"error sending request", "Timeout"}},
  };
  // The redirect target would answer with a good manifest, so the refusal must come from comparing
  // hosts ("localhost" against the server's usual name), not from a failed request.
  m_server.route("/latest2.json", Route::ok(manifest("1.7.0")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.route("/latest.json", c.route);
    const auto result = updater().check();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "error.update");
    for (const auto& text : c.texts)
      EXPECT_TRUE(contains(result.error().detail, text)) << result.error().detail;
  }
}

TEST_F(UpdaterTest, ReportsAServerThatIsNotThere) {
  auto config =
      default_updater_config("http://127.0.0.1:1/latest.json", m_key, "1.6.1", m_downloads);
  // Without this the scheme would be refused before any connection is tried, and the test would
  // not reach the connect error.
  config.manifest_fetch.allow_http = true;
  const auto result = Updater(config).check();
  ASSERT_FALSE(result);
  EXPECT_TRUE(contains(result.error().detail, "error sending request")) << result.error().detail;
  EXPECT_TRUE(contains(result.error().detail, "connect")) << result.error().detail;
}

// Uses the default configuration without the fixture's changes. The request count of zero shows
// that the refusal happens before anything reaches the server.
TEST_F(UpdaterTest, RefusesPlainHttpUnlessAllowed) {
  m_server.route("/latest.json", Route::ok(manifest("1.7.0")));
  const Updater strict(
      default_updater_config(m_server.url("/latest.json"), m_key, "1.6.1", m_downloads));
  const auto result = strict.check();
  ASSERT_FALSE(result);
  EXPECT_TRUE(contains(result.error().detail, "error sending request")) << result.error().detail;
  EXPECT_EQ(m_server.requests(), 0);
}

TEST_F(UpdaterTest, DownloadsAndVerifiesBothSignatureForms) {
  m_server.route("/pkg.deb", Route::ok(package_bytes()));
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    std::vector<DownloadEvent> events;
    const auto file =
        updater().download(offer(signature("release", legacy)),
                           [&events](const DownloadEvent& e) { events.push_back(e); });
    ASSERT_TRUE(file) << file.error().detail;
    EXPECT_EQ(test::read_text(file.value()), package_bytes());
    // At least one started, one progress and one finished event; the loop below relies on the
    // first and last being there.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, DownloadEvent::Kind::started);
    EXPECT_EQ(events.front().content_length, package_bytes().size());
    EXPECT_EQ(events.back().kind, DownloadEvent::Kind::finished);
    // `chunk_length` is the size of one piece, not a running total, so the pieces must add up to
    // the 307200 bytes of the package.
    std::uint64_t done = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, DownloadEvent::Kind::progress);
      done += events[i].chunk_length;
    }
    EXPECT_EQ(done, package_bytes().size());
  }
}

// A missing length is reported as no value rather than zero, so a receiver can tell an unknown
// size from an empty file.
TEST_F(UpdaterTest, StartsWithoutALengthWhenTheServerGivesNone) {
  m_server.route("/pkg.deb", Route::ok(package_bytes()).without_length());
  std::vector<DownloadEvent> events;
  const auto file = updater().download(offer(signature()),
                                       [&events](const DownloadEvent& e) { events.push_back(e); });
  ASSERT_TRUE(file) << file.error().detail;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().content_length, std::nullopt);
}

TEST_F(UpdaterTest, RefusesTamperedFilesAndSignaturesAndKeepsNothing) {
  std::string changed = package_bytes();
  // Flips one bit and keeps the length, so only the signature check can notice the change.
  changed[1000] ^= 0x01;
  const std::string good = signature();
  std::string comment_changed = good;
  // Same length and still well formed. The file's own signature stays valid, so the failure has to
  // come from the second signature, which covers the comment.
  comment_changed.replace(comment_changed.find("timestamp:1"), 11, "timestamp:2");
  struct Case {
    const char* name;
    std::string body;
    std::string signature;
    std::string text;
    // False where the signature text cannot be parsed: such an offer must fail before the package
    // is requested.
    bool fetched;
  };
  const Case cases[] = {
      {"a changed byte", changed, good, "does not match its signature", true},
      {"a changed byte, legacy", changed, signature("release", true),
       "does not match its signature", true},
      {"another key", package_bytes(), signature("other"), "key id", true},
      {"another key under our key id", package_bytes(),
       with_key_id(signature("other"), key_id_of(m_key)), "does not match its signature", true},
      {"a wrong key id", package_bytes(), with_key_id(good, "ABCDEFGH"), "key id", true},
      {"a truncated signature", package_bytes(), good.substr(0, good.size() / 2), "signature",
       false},
      {"a changed trusted comment", package_bytes(), comment_changed, "trusted comment", true},
      {"a signature that is not base64", package_bytes(), "%%%", "not base64", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.route("/pkg.deb", Route::ok(c.body));
    // The server counts requests across all the cases, so each one compares with its own starting
    // value.
    const int before = m_server.requests();
    const auto file = updater().download(offer(c.signature), [](const DownloadEvent&) {});
    ASSERT_FALSE(file);
    EXPECT_TRUE(contains(file.error().detail, "signature")) << file.error().detail;
    EXPECT_TRUE(contains(file.error().detail, c.text)) << file.error().detail;
    EXPECT_EQ(m_server.requests() > before, c.fetched);
    EXPECT_TRUE(downloads_empty());
  }
}

TEST_F(UpdaterTest, RefusesBrokenTransfersAndKeepsNothing) {
  // Holds the correct package, so the cross-host case fails because of the redirect and not
  // because of the content.
  m_server.route("/elsewhere.deb", Route::ok(package_bytes()));
  struct Case {
    const char* name;
    Route route;
    std::string text;
  };
  const Case cases[] = {
      {"not found", Route::status_only(404, "gone"), "HTTP 404"},
      {"redirect to another host",
       Route::redirect(m_server.url("/elsewhere.deb", "localhost"), 301),
       "redirect to another host refused"},
      {"too large with a length", Route::ok(package_bytes() + package_bytes()), "larger than"},
      {"too large without a length", Route::ok(package_bytes() + package_bytes()).without_length(),
       "larger than"},
      {"stalled", Route::ok(package_bytes()).stalling_after(1000), "Timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.route("/pkg.deb", c.route);
    // The limit of 409600 bytes admits one package (307200) but not two (614400). The signature is
    // valid in these cases, so the transfer is what fails.
    const auto file = updater(400 * 1024).download(offer(signature()), [](const DownloadEvent&) {});
    ASSERT_FALSE(file);
    EXPECT_TRUE(contains(file.error().detail, "download interrupted")) << file.error().detail;
    EXPECT_TRUE(contains(file.error().detail, c.text)) << file.error().detail;
    EXPECT_TRUE(downloads_empty());
  }
}

// Here the redirect is a full address with the same scheme, host and port, the counterpart to the
// path-only redirect in the feed test.
TEST_F(UpdaterTest, FollowsADownloadRedirectOnTheSameHost) {
  m_server.route("/pkg.deb", Route::redirect(m_server.url("/files/pkg.deb"), 302));
  m_server.route("/files/pkg.deb", Route::ok(package_bytes()));
  const auto file = updater().download(offer(signature()), [](const DownloadEvent&) {});
  ASSERT_TRUE(file) << file.error().detail;
}

// A key text that cannot be used leaves the updater unconfigured; constructing it does not fail.
TEST_F(UpdaterTest, IsConfiguredOnlyWithAUsableKey) {
  EXPECT_TRUE(updater().configured());
  for (const char* key : {"", "garbage"}) {
    EXPECT_FALSE(Updater(default_updater_config("https://x/latest.json", key, "1.6.1", m_downloads))
                     .configured());
  }
}

TEST_F(UpdaterTest, ChecksTheServersCertificate) {
  const fs::path site = m_keys.folder() / "site";
  fs::create_directories(site);
  // Only the manifest is requested in this test, so the package address needs no file behind it.
  test::write_text(site / "latest.json", manifest("1.7.0", "https://127.0.0.1/pkg.deb"));
  const test::TlsTestServer server(site);
  auto config = default_updater_config(server.url("/latest.json"), m_key, "1.6.1", m_downloads);

  const auto untrusted = Updater(config).check();
  ASSERT_FALSE(untrusted);
  EXPECT_TRUE(contains(untrusted.error().detail, "error sending request"))
      << untrusted.error().detail;
  EXPECT_TRUE(contains(untrusted.error().detail, "certificate")) << untrusted.error().detail;

  // The only change between the two checks. The same server is refused and then accepted, which
  // shows that the certificate authority decides the outcome.
  config.manifest_fetch.ca_file = server.certificate().string();
  const auto trusted = Updater(config).check();
  ASSERT_TRUE(trusted) << trusted.error().detail;
  ASSERT_TRUE(trusted.value());
  EXPECT_EQ(trusted.value()->version, "1.7.0");
}

}  // namespace
}  // namespace quillon::app::update
