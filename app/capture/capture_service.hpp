// CaptureService: recording the current connection to the captures folder, replaying a capture
// into the views (as the device of a connection) and playing one side of it out to the open
// connection.
//
// Events: "capture:state" {recording, name, records, bytes, dropped, error} when a recording
// starts, stops or fails; "capture:played" {name, records, bytes, stopped, error} when a
// play-out ends. A new open ends the recording of the previous connection. Every method may be
// called from any thread; attach() once, before the first command. The session may be gone
// before the service; stop() the recording before that.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "quillon/serial-capture/capture_record.hpp"
#include "quillon/serial-capture/capture_recorder.hpp"
#include "quillon/serial-capture/play_out.hpp"
#include "quillon/serial-capture/replay_device.hpp"
#include "quillon/serial-session/emitter.hpp"
#include "quillon/serial-session/session.hpp"

namespace quillon::app {

struct ReplayChange {
  std::optional<double> speed;  // 0: as fast as possible
  std::optional<bool> paused;
  bool step = false;
  std::optional<std::uint64_t> seek;
};

class CaptureService {
 public:
  // `base` opens the real transports; `folder` is created on the first recording.
  CaptureService(session::Emitter& emitter, std::filesystem::path folder,
                 session::DeviceOpener base);
  CaptureService(const CaptureService&) = delete;
  CaptureService& operator=(const CaptureService&) = delete;
  ~CaptureService();

  void attach(session::Session& session) { m_session = &session; }
  // The session's opener: replays for "CAPTURE:<name>", the base opener for everything else.
  session::DeviceOpener opener();

  Result<nlohmann::json> start();
  nlohmann::json stop();
  nlohmann::json state() const;
  Result<nlohmann::json> list() const;

  // The position of the replay in force (null without one); changes also apply to later replays.
  nlohmann::json control_replay(const ReplayChange& change);

  Status play(const std::string& name, capture::Direction side);
  void stop_play();

 private:
  Result<std::unique_ptr<driver::Device>> open(std::string_view path,
                                               const driver::SerialConfig& config);
  Result<capture::Capture> load(const std::string& name) const;
  void on_failure(const std::string& name, const Error& error);
  nlohmann::json state_locked(const std::optional<Error>& error) const;

  session::Emitter& m_emitter;
  std::filesystem::path m_folder;
  session::DeviceOpener m_base;
  session::Session* m_session = nullptr;

  mutable std::mutex m_mutex;
  std::optional<std::pair<std::string, driver::SerialConfig>> m_opened;
  std::shared_ptr<capture::CaptureRecorder> m_recorder;
  std::string m_recording_name;
  std::shared_ptr<capture::ReplayControl> m_replay;
  double m_replay_speed = 1;
  std::unique_ptr<capture::PlayOut> m_player;
};

}  // namespace quillon::app
