/*
 * Runs the update commands from check to install against a local HTTP server and packages signed
 * with a throwaway key. The fixture stands in for the shell: events, opened addresses and restarts
 * are recorded instead of carried out. A test publishes a release with serve(), then sends
 * commands by name. The order counts, because updater_install works on the offer kept by the last
 * updater_check. The downloads folder is inspected afterwards to see that nothing was left behind.
 */
#include "commands/update_commands.hpp"

#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "support/http_test_server.hpp"
#include "support/minisign_tool.hpp"

namespace quillon::app {
namespace {

using nlohmann::json;
using test::Route;
namespace fs = std::filesystem;

constexpr const char* kBase = "https://quillon.example/releases";

TEST(ReleaseBase, AcceptsTheBaseAndWhatLiesBelowIt) {
  struct Case {
    const char* url;
    bool ok;
  };
  // A shared beginning is not enough: "releasesevil" starts with the base, but the match must end
  // there or go on with a slash. The other refusals are a path that is too short, another host and
  // an empty address.
  for (const Case c : {Case{kBase, true}, Case{"https://quillon.example/releases/tag/v1.7.0", true},
                       Case{"https://quillon.example/releases/", true},
                       Case{"https://quillon.example/releasesevil", false},
                       Case{"https://quillon.example/release", false},
                       Case{"https://evil.example/releases", false}, Case{"", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(under_release_base(c.url, kBase), c.ok);
  }
  // An empty string is a prefix of any text, so without a rule of its own an empty base would let
  // every address through.
  EXPECT_FALSE(under_release_base("anything", ""));
}

class UpdateCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_package = m_keys.folder() / "pkg.deb";
    test::write_text(m_package, std::string(70000, 'q'));
    // The updater is told that it runs 1.6.1, so 1.7.0 is an offer and 1.6.1 is not. It gets the
    // public half of key "k", the one that serve() signs with.
    auto config = update::default_updater_config(m_server.url("/latest.json"), m_keys.generate("k"),
                                                 "1.6.1", m_keys.folder() / "downloads");
    // The test server speaks plain HTTP, which has to be allowed separately for the manifest and
    // for the package.
    config.manifest_fetch.allow_http = true;
    config.download_fetch.allow_http = true;
    // Keeps the stalled download test short: the client gives up after a second of silence.
    config.download_fetch.stall_timeout = std::chrono::seconds(1);
    m_updater.emplace(std::move(config));
    m_services.distribution = "deb";
    m_services.release_base = kBase;
    m_services.emit = [this](std::string_view event, std::string text) {
      // Events may arrive on a pool thread while the test thread reads the list, so both sides
      // take this mutex.
      std::lock_guard lock(m_mutex);
      m_events.push_back(json{{"event", event}, {"payload", json::parse(text)}});
    };
    m_services.open_url = [this](const std::string& url) -> Status {
      m_opened.push_back(url);
      return {};
    };
    m_services.restart = [this]() -> Status {
      ++m_restarts;
      return {};
    };
    register_update_commands(m_registry, *m_updater, m_services);
  }

  // Returns without waiting, so that a test can send a second command while the first still runs.
  // call() is the same with the wait and the parsing added.
  std::future<std::string> start(const std::string& cmd, json args = json::object()) {
    auto promise = std::make_shared<std::promise<std::string>>();
    m_registry.dispatch(json{{"cmd", cmd}, {"args", args}}.dump(), "main",
                        [promise](std::string reply) { promise->set_value(std::move(reply)); });
    return promise->get_future();
  }
  json call(const std::string& cmd, json args = json::object()) {
    return json::parse(start(cmd, std::move(args)).get());
  }

  // Publishes the package with a manifest that names its address and a fresh signature. Calling it
  // again replaces both routes, which is how a test changes the version on offer.
  void serve(const std::string& version) {
    const json manifest = {{"version", version},
                           {"platforms",
                            {{"linux-x86_64",
                              {{"url", m_server.url("/pkg.deb")},
                               {"signature", test::base64(m_keys.sign("k", m_package, "c"))}}}}}};
    m_server.route("/latest.json", Route::ok(manifest.dump()));
    m_server.route("/pkg.deb", Route::ok(test::read_text(m_package)));
  }

  test::HttpTestServer m_server;
  test::MinisignTool m_keys;
  fs::path m_package;
  std::optional<update::Updater> m_updater;
  UpdateServices m_services;
  // Two workers, so a second install can be answered while the first one is held up in its
  // download. With one it could wait in the queue and never meet the running download.
  shell::WorkPool m_pool{2};
  shell::CommandRegistry m_registry{m_pool};
  std::mutex m_mutex;
  std::vector<json> m_events;
  std::vector<std::string> m_opened;
  int m_restarts = 0;
};

TEST_F(UpdateCommandsTest, AnswersTheBuildFacts) {
  EXPECT_EQ(call("distribution"), (json{{"ok", true}, {"value", "deb"}}));
  EXPECT_EQ(call("updater_configured"), (json{{"ok", true}, {"value", true}}));
}

TEST_F(UpdateCommandsTest, ChecksAndReplacesTheKeptOffer) {
  serve("1.7.0");
  const json offered = call("updater_check");
  EXPECT_EQ(offered["value"]["version"], "1.7.0");
  // The version on offer now equals the running one, so the check succeeds with a null value.
  serve("1.6.1");
  EXPECT_EQ(call("updater_check"), (json{{"ok", true}, {"value", nullptr}}));
  // The offer went with the check that found nothing.
  const json install = call("updater_install");
  EXPECT_EQ(install["ok"], false);
  EXPECT_EQ(install["error"]["params"]["detail"], "no update was found by the last check");
}

TEST_F(UpdateCommandsTest, InstallVerifiesWithProgressButRunsNothingInAManualBuild) {
  serve("1.7.0");
  ASSERT_EQ(call("updater_check")["ok"], true);
  // The package is downloaded and verified before the refusal, which is why a failed reply still
  // comes with a full run of progress events.
  const json install = call("updater_install");
  EXPECT_EQ(install["ok"], false);
  EXPECT_EQ(install["error"]["params"]["detail"],
            "the deb build installs updates from the release page");
  std::lock_guard lock(m_mutex);
  // The least possible run is Started, one chunk and Finished.
  ASSERT_GE(m_events.size(), 3u);
  EXPECT_EQ(m_events.front(),
            (json{{"event", "updater:progress"},
                  {"payload", {{"event", "Started"}, {"contentLength", 70000}}}}));
  EXPECT_EQ(m_events.back()["payload"], (json{{"event", "Finished"}}));
  std::uint64_t done = 0;
  // Skips the first and the last event, which carry no chunk. The chunk sizes may vary, but their
  // sum must equal the announced 70000.
  for (std::size_t i = 1; i + 1 < m_events.size(); ++i) {
    done += m_events[i]["payload"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(done, 70000u);
  EXPECT_TRUE(fs::is_empty(m_keys.folder() / "downloads"));
}

TEST_F(UpdateCommandsTest, InstallRefusesATamperedPackage) {
  serve("1.7.0");
  ASSERT_EQ(call("updater_check")["ok"], true);
  // Swapped after the check, so the offer still holds the signature of the real package. The
  // length is 69999 + 1 = 70000 as before, so the size gives nothing away and just the signature
  // can.
  m_server.route("/pkg.deb", Route::ok(std::string(69999, 'q') + "X"));
  const json install = call("updater_install");
  EXPECT_EQ(install["ok"], false);
  EXPECT_NE(install["error"]["params"]["detail"].get<std::string>().find("signature"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(m_keys.folder() / "downloads"));
}

TEST_F(UpdateCommandsTest, RunsOneDownloadAtATime) {
  serve("1.7.0");
  ASSERT_EQ(call("updater_check")["ok"], true);
  // The headers still announce 70000 bytes, but the server goes silent after 100, which keeps the
  // first install busy.
  m_server.route("/pkg.deb", Route::ok(std::string(70000, 'q')).stalling_after(100));
  auto first = start("updater_install");
  // Without this wait the second install could start before the first had reached its download,
  // and the order of the two would be left to chance.
  m_server.wait_for_requests(2);  // the manifest, then the package
  const json second = call("updater_install");
  EXPECT_EQ(second["error"]["params"]["detail"], "an update is already being downloaded");
  // The stall timeout ends the first install with an error, and its partial file must be gone as
  // well.
  const json ended = json::parse(first.get());
  EXPECT_NE(ended["error"]["params"]["detail"].get<std::string>().find("download interrupted"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(m_keys.folder() / "downloads"));
}

TEST_F(UpdateCommandsTest, RestartsThroughTheShell) {
  EXPECT_EQ(call("app_restart"), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(m_restarts, 1);
}

TEST_F(UpdateCommandsTest, OpensOnlyReleasePages) {
  EXPECT_EQ(call("open_url", {{"url", std::string(kBase) + "/tag/v1.7.0"}}),
            (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(call("open_url", {{"url", "https://evil.example/releases/tag/v1.7.0"}}),
            (json{{"ok", false},
                  {"error",
                   {{"code", "error.update"}, {"params", {{"detail", "Invalid release URL"}}}}}}));
  // One entry shows that the refused address never reached the opener, whatever the reply said.
  EXPECT_EQ(m_opened, std::vector<std::string>{std::string(kBase) + "/tag/v1.7.0"});
}

}  // namespace
}  // namespace quillon::app
