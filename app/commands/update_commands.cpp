/*
 * Registers the commands that look for a newer release, download it, restart the program and open
 * release addresses. A check leaves its result in a KeptOffer and an install reads it from there,
 * so an install needs an earlier check that found something. The two run on pool threads and may
 * overlap, which is why the offer sits behind a mutex and a second mutex admits one install at a
 * time. The updater and the services are captured by reference.
 */
#include "commands/update_commands.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace quillon::app {

using nlohmann::json;
using shell::ArgObject;
using shell::CommandResult;
using shell::Runs;

namespace {

// The offer of the last check, replaced by every check.
class KeptOffer {
 public:
  void set(std::optional<update::ReleaseOffer> offer) {
    std::lock_guard lock(m_mutex);
    m_offer = std::move(offer);
  }
  // Returns a copy made under the lock, so a check that replaces the offer cannot change the one a
  // running install works with.
  std::optional<update::ReleaseOffer> get() const {
    std::lock_guard lock(m_mutex);
    return m_offer;
  }

 private:
  mutable std::mutex m_mutex;
  std::optional<update::ReleaseOffer> m_offer;
};

std::string progress_json(const update::DownloadEvent& e) {
  using Kind = update::DownloadEvent::Kind;
  switch (e.kind) {
    case Kind::started:
      // An unknown length is sent as null, so the key is present either way.
      return json{{"event", "Started"},
                  {"contentLength", e.content_length ? json(*e.content_length) : json(nullptr)}}
          .dump();
    case Kind::progress:
      return json{{"event", "Progress"}, {"chunkLength", e.chunk_length}}.dump();
    case Kind::finished:
      break;
  }
  return json{{"event", "Finished"}}.dump();
}

CommandResult check(const update::Updater& updater, KeptOffer& kept) {
  if (!updater.configured()) {
    return Error{"error.update", "the updater public key is not configured"};
  }
  auto offer = updater.check();
  if (!offer) {
    spdlog::warn("updater: check failed: {}", offer.error().detail);
    return offer.error();
  }
  // Stored before its content is looked at: a check that finds nothing clears an older offer. A
  // failed check has returned above and leaves the older offer in place.
  kept.set(offer.value());
  if (!offer.value()) {
    spdlog::info("updater: no newer version");
    return json(nullptr);
  }
  const auto& o = *offer.value();
  spdlog::info("updater: version {} offered", o.version);
  return json{{"version", o.version}, {"notes", o.notes}, {"pubDate", o.pub_date}};
}

CommandResult install(const update::Updater& updater, const KeptOffer& kept,
                      const UpdateServices& services, std::mutex& installing) {
  // One download at a time: they share the download file.
  std::unique_lock lock(installing, std::try_to_lock);
  // The lock is only tried, so a second install is answered at once and does not hold a pool
  // thread for the length of a download.
  if (!lock) return Error{"error.update", "an update is already being downloaded"};
  const auto offer = kept.get();
  if (!offer) return Error{"error.update", "no update was found by the last check"};
  auto file = updater.download(*offer, [&services](const update::DownloadEvent& e) {
    // Without an emit hook the progress is dropped and the download goes on.
    if (services.emit) services.emit("updater:progress", progress_json(e));
  });
  if (!file) {
    spdlog::warn("updater: install failed: {}", file.error().detail);
    return file.error();
  }
  // No installer exists for the Linux builds: the verified file is not run, and not kept.
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing; the answer is the same either
  // way.
  std::filesystem::remove(file.value(), ignored);
  spdlog::info("updater: version {} verified; the {} build is updated from the release page",
               offer->version, services.distribution);
  return Error{"error.update", fmt::format("the {} build installs updates from the release page",
                                           services.distribution)};
}

}  // namespace

bool under_release_base(std::string_view url, std::string_view base) {
  // With an empty base the test below would accept any text that starts with "/".
  if (base.empty()) return false;
  // The character after the prefix must be "/". For the base "b/rel", "b/rel/v2" passes and
  // "b/rel-old" does not. Give the base without a closing slash: with "b/rel/" the character
  // looked at in "b/rel/v2" is "v", and the address is refused.
  return url == base ||
         (url.starts_with(base) && url.size() > base.size() && url[base.size()] == '/');
}

void register_update_commands(shell::CommandRegistry& registry, const update::Updater& updater,
                              const UpdateServices& services) {
  registry.add("distribution", Runs::direct,
               [&services]() -> CommandResult { return json(services.distribution); });
  registry.add("updater_configured", Runs::direct,
               [&updater]() -> CommandResult { return json(updater.configured()); });

  // Both objects are used long after this function returns, so the handlers own them jointly.
  auto kept = std::make_shared<KeptOffer>();
  auto installing = std::make_shared<std::mutex>();
  registry.add("updater_check", Runs::pool,
               [&updater, kept]() -> CommandResult { return check(updater, *kept); });
  registry.add("updater_install", Runs::pool,
               [&updater, &services, kept, installing]() -> CommandResult {
                 return install(updater, *kept, services, *installing);
               });

  registry.add("app_restart", Runs::direct, [&services]() -> CommandResult {
    // Calling an empty std::function would throw, so an unset hook is turned into an error answer.
    if (!services.restart) return Error{"error.update", "restart is not available"};
    if (auto restarted = services.restart(); !restarted) return restarted.error();
    return json(nullptr);
  });

  registry.add<std::string>(
      "open_url", Runs::direct, [](const ArgObject& a) { return a.get<std::string>("url"); },
      [&services](const std::string& url) -> CommandResult {
        if (!under_release_base(url, services.release_base)) {
          return Error{"error.update", "Invalid release URL"};
        }
        if (!services.open_url) return Error{"error.update", "no URL opener"};
        if (auto opened = services.open_url(url); !opened) return opened.error();
        return json(nullptr);
      });
}

}  // namespace quillon::app
