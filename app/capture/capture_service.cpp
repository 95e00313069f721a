/*
 * Records the open connection to a file, feeds a stored capture back as a device, and sends one
 * side of a capture out through the session. The function from opener() notes the path and
 * settings of each successful open, and start() writes them into the capture header. start() sets
 * a recorder as the session's tap; stop() takes it off and closes the file. m_mutex guards the
 * recorder, replay, player and opened settings, and is released before waiting for a recorder or
 * player to end.
 */
#include "capture/capture_service.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

#include "capture/capture_names.hpp"
#include "quillon/serial-capture/capture_reader.hpp"

namespace quillon::app {

using nlohmann::json;

namespace {

json error_json(const std::optional<Error>& error) {
  if (!error) return nullptr;
  return {{"code", error->code}, {"params", {{"detail", error->detail}}}};
}

}  // namespace

CaptureService::CaptureService(session::Emitter& emitter, std::filesystem::path folder,
                               session::DeviceOpener base)
    : m_emitter(emitter), m_folder(std::move(folder)), m_base(std::move(base)) {}

// The player's callbacks point into this object, so it is destroyed before any member goes.
CaptureService::~CaptureService() { stop_play(); }

session::DeviceOpener CaptureService::opener() {
  // The function holds a bare pointer to the service and must not be called after the service is
  // destroyed.
  return [this](std::string_view path, const driver::SerialConfig& config) {
    return open(path, config);
  };
}

Result<std::unique_ptr<driver::Device>> CaptureService::open(std::string_view path,
                                                             const driver::SerialConfig& config) {
  // A capture holds one connection: the previous one's recording ends here.
  stop();
  if (std::optional<std::string> name = replay_name(path)) {
    Result<capture::Capture> loaded = load(*name);
    std::lock_guard lock(m_mutex);
    // The old replay goes even when the new capture could not be loaded; control_replay then
    // answers null.
    m_replay.reset();
    if (!loaded) return loaded.error();
    // The device and control_replay share this object, which is how a page's change reaches a
    // replay in progress.
    m_replay = std::make_shared<capture::ReplayControl>(loaded.value(), m_replay_speed);
    m_opened = {std::string(path), config};
    return std::unique_ptr<driver::Device>(std::make_unique<capture::ReplayDevice>(m_replay));
  }
  // Opening runs without the lock, so a slow connect does not hold up state() or the other
  // commands.
  Result<std::unique_ptr<driver::Device>> device = m_base(path, config);
  std::lock_guard lock(m_mutex);
  m_replay.reset();
  if (device) m_opened = {std::string(path), config};
  return device;
}

Result<capture::Capture> CaptureService::load(const std::string& name) const {
  // The name is checked before it is joined to the folder: "../x.pcapng" ends here and no file is
  // touched.
  if (!is_capture_name(name)) return Error{"error.capture.name", name};
  return capture::read_capture(m_folder / name);
}

Result<json> CaptureService::start() {
  // An empty write succeeds exactly when a connection can take writes.
  if (m_session == nullptr || !m_session->write({}).ok()) return Error{"error.serial.closed", ""};
  // The flag is carried out of the locked block because stop() takes the same mutex, which is not
  // recursive.
  bool failed_before = false;
  {
    std::lock_guard lock(m_mutex);
    failed_before = m_recorder && m_recorder->writer().failed();
  }
  // A recording that failed has told the page; it is put away before a new one begins.
  if (failed_before) stop();
  std::lock_guard lock(m_mutex);
  // Starting while a recording runs is not an error: the caller gets its current state and no
  // event is sent.
  if (m_recorder) return state_locked(std::nullopt);
  if (!m_opened) return Error{"error.serial.closed", ""};
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  if (ec) return Error{"error.capture.write", m_folder.string() + ": " + ec.message()};
  const std::string name = new_capture_name(m_folder, std::chrono::system_clock::now());
  const capture::CaptureHeader header{m_opened->first, settings_text(m_opened->second)};
  auto writer = capture::CaptureWriter::start(
      m_folder / name, header, [this, name](const Error& e) { on_failure(name, e); });
  // Nothing has been stored in the members yet, so a failed start leaves the service not
  // recording.
  if (!writer) return writer.error();
  m_recorder = std::make_shared<capture::CaptureRecorder>(std::move(writer).value());
  m_recording_name = name;
  m_session->set_tap(m_recorder);
  json state = state_locked(std::nullopt);
  m_emitter.emit("capture:state", state.dump());
  return state;
}

// The name comes as an argument, copied when the recording started, because m_recording_name may
// only be read under the lock.
void CaptureService::on_failure(const std::string& name, const Error& error) {
  // Runs on the writer thread, which stop() may be joining: no lock here.
  m_emitter.emit("capture:state", json{{"recording", false},
                                       {"name", name},
                                       {"records", nullptr},
                                       {"bytes", nullptr},
                                       {"dropped", nullptr},
                                       {"error", error_json(error)}}
                                      .dump());
}

json CaptureService::stop() {
  std::shared_ptr<capture::CaptureRecorder> recorder;
  std::string name;
  {
    std::lock_guard lock(m_mutex);
    // Moving the recorder out under the lock gives it to one caller; a second stop() at the same
    // moment finds none and just returns the state.
    recorder = std::move(m_recorder);
    name = std::move(m_recording_name);
  }
  if (!recorder) return state();
  // The tap comes off before the wait so that no further call can pick up the recorder. The count
  // then falls to 1, this local pointer, and the writer can be closed with no call still using it.
  if (m_session != nullptr) m_session->set_tap(nullptr);
  // A reader or writer that took the tap just before keeps it for the length of one call.
  while (recorder.use_count() > 1) std::this_thread::yield();
  capture::CaptureWriter& writer = recorder->writer();
  const bool failed = writer.failed();
  writer.close();
  const capture::CaptureStats s = writer.stats();
  const json out{{"recording", false}, {"name", name},         {"records", s.records},
                 {"bytes", s.bytes},   {"dropped", s.dropped}, {"error", nullptr}};
  // A failed capture has told the page already, with its reason.
  if (!failed) m_emitter.emit("capture:state", out.dump());
  return out;
}

// The caller must hold m_mutex. start() already has it when it asks for the state, so locking here
// would deadlock.
json CaptureService::state_locked(const std::optional<Error>& error) const {
  if (!m_recorder) {
    return {{"recording", false}, {"name", nullptr},    {"records", nullptr},
            {"bytes", nullptr},   {"dropped", nullptr}, {"error", error_json(error)}};
  }
  const capture::CaptureStats s = m_recorder->writer().stats();
  // A recorder whose writer failed stays in place until the next start() or stop(), but is
  // reported as not recording.
  return {{"recording", !m_recorder->writer().failed()},
          {"name", m_recording_name},
          {"records", s.records},
          {"bytes", s.bytes},
          {"dropped", s.dropped},
          {"error", error_json(error)}};
}

json CaptureService::state() const {
  std::lock_guard lock(m_mutex);
  return state_locked(std::nullopt);
}

Result<json> CaptureService::list() const {
  json out = json::array();
  std::error_code ec;
  // The folder is made by the first recording, so a missing one means an empty list and not an
  // error.
  if (!std::filesystem::exists(m_folder, ec)) return out;
  std::vector<std::pair<std::filesystem::file_time_type, json>> found;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
    const std::string name = entry.path().filename().string();
    // This is the check load() makes, so listed names are accepted there too.
    if (!entry.is_regular_file() || !is_capture_name(name)) continue;
    found.emplace_back(entry.last_write_time(), json{{"name", name}, {"size", entry.file_size()}});
  }
  if (ec) return Error{"error.capture.read", m_folder.string() + ": " + ec.message()};
  // Newest first; for equal times the greater name leads, so "-3" comes before "-2".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second["name"] > b.second["name"];
  });
  for (auto& [time, item] : found) out.push_back(std::move(item));
  return out;
}

json CaptureService::control_replay(const ReplayChange& change) {
  std::shared_ptr<capture::ReplayControl> replay;
  {
    std::lock_guard lock(m_mutex);
    // Only the speed is kept for later replays. Pause, seek and step act on the replay in force
    // and are dropped without one.
    if (change.speed) m_replay_speed = *change.speed;
    // The copied pointer keeps the control alive if another thread opens a connection meanwhile.
    replay = m_replay;
  }
  if (!replay) return nullptr;
  if (change.speed) replay->set_speed(*change.speed);
  if (change.paused) replay->set_paused(*change.paused);
  // Seek comes before step, so a change with both steps from the new place, and the position is
  // read after all of them.
  if (change.seek) replay->seek(*change.seek);
  if (change.step) replay->step();
  const capture::ReplayPosition p = replay->position();
  return {{"index", p.index},        {"total", p.total}, {"atUs", p.at_us},
          {"lengthUs", p.length_us}, {"speed", p.speed}, {"paused", p.paused}};
}

Status CaptureService::play(const std::string& name, capture::Direction side) {
  // The capture is loaded and the connection tested before stop_play(), so a bad name or closed
  // connection leaves a running play-out alone.
  Result<capture::Capture> loaded = load(name);
  if (!loaded) return loaded.error();
  if (m_session == nullptr || !m_session->write({}).ok()) return Error{"error.serial.closed", ""};
  stop_play();
  session::Session* session = m_session;
  auto player = capture::PlayOut::start(
      loaded.value(), side,
      [session](std::span<const std::uint8_t> bytes) { return session->write(bytes); },
      [this, name](const capture::PlayOutReport& r) {
        m_emitter.emit("capture:played", json{{"name", name},
                                              {"records", r.records},
                                              {"bytes", r.bytes},
                                              {"stopped", r.stopped},
                                              {"error", error_json(r.error)}}
                                             .dump());
      });
  if (!player) return player.error();
  std::lock_guard lock(m_mutex);
  m_player = std::move(player).value();
  return {};
}

void CaptureService::stop_play() {
  std::unique_ptr<capture::PlayOut> player;
  {
    std::lock_guard lock(m_mutex);
    player = std::move(m_player);
  }
  // The player is destroyed with the lock released, so other commands can go on however long it
  // takes to end. Without a player this does nothing.
  player.reset();
}

}  // namespace quillon::app
