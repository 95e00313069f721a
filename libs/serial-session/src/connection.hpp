// Connection: what the Session holds for one open device. Moved out of the session's slot to be
// closed; the destructor stops the auto-send, then waits for the reader, then releases the device.
#pragma once

#include <memory>
#include <thread>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-session/auto_send.hpp"
#include "reader_stop.hpp"

namespace quillon::session {

struct Connection {
  std::shared_ptr<ReaderStop> stop;
  std::shared_ptr<driver::Device> writer;  // null once the reader retired it
  std::thread reader;
  std::unique_ptr<AutoSend> auto_send;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    stop->request();
    auto_send.reset();
    if (reader.joinable()) reader.join();
    writer.reset();
  }
};

}  // namespace quillon::session
