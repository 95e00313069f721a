/*
 * Builds the default spdlog logger, with standard output and, given a folder, a rotating file as
 * sinks that share one line format. Level and file output are controlled apart: the logger drops
 * records by level before a sink sees them, and the atomic switch is handed to the file sink. Call
 * init_log before set_log_limits, because it installs a new default logger and puts the level back
 * to info.
 */
#include "log/app_log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "log/rotating_log_sink.hpp"

namespace quillon::app {

namespace {

// spdlog's own short names are "W", "E"; the file wants the whole word in capitals.
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&,
              spdlog::memory_buf_t& dest) override {
    const std::string_view text = name(msg.level);
    dest.append(text.data(), text.data() + text.size());
  }
  // Cloning a pattern formatter, as spdlog does to give sinks their own, clones its flags too.
  // This one has no state, so a new object is a full copy.
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<UpperLevelFlag>();
  }

 private:
  static std::string_view name(spdlog::level::level_enum level) {
    switch (level) {
      case spdlog::level::trace:
        return "TRACE";
      case spdlog::level::debug:
        return "DEBUG";
      case spdlog::level::info:
        return "INFO";
      case spdlog::level::warn:
        return "WARN";
      // Critical records land here as well and read "ERROR".
      default:
        return "ERROR";
    }
  }
};

}  // namespace

std::atomic<bool>& log_file_switch() {
  // Created on first use, so the caller that comes first finds it ready.
  static std::atomic<bool> on{true};
  return on;
}

std::unique_ptr<spdlog::formatter> log_line_formatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
  // The flag is added before the pattern is set, because spdlog looks flags up while it compiles
  // the pattern.
  formatter->add_flag<UpperLevelFlag>('*').set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%*] %v");
  return formatter;
}

std::shared_ptr<spdlog::logger> init_log(const std::optional<std::filesystem::path>& log_folder) {
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
  if (log_folder) {
    sinks.push_back(
        std::make_shared<RotatingLogSink>(*log_folder, kProductName, log_file_switch()));
  }
  auto logger = std::make_shared<spdlog::logger>(kLogTarget, sinks.begin(), sinks.end());
  logger->set_formatter(log_line_formatter());
  logger->set_level(spdlog::level::info);
  // Every record reaches the disk at once, so the last lines before a crash are kept.
  logger->flush_on(spdlog::level::trace);
  spdlog::set_default_logger(logger);
  return logger;
}

void set_log_limits(LogLevel level, bool file) {
  // Two separate steps: a record logged in between meets the new level with the old switch.
  spdlog::default_logger()->set_level(spdlog_level(level));
  log_file_switch().store(file);
}

}  // namespace quillon::app
