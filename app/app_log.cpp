/*
 * Makes a thread-safe stdout logger spdlog's default and flushes it at every info or higher line,
 * so none waits in a buffer.
 */
#include "app_log.hpp"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace quillon::app {

void init_log() {
  auto logger = spdlog::stdout_logger_mt("quillon");
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
}

}  // namespace quillon::app
