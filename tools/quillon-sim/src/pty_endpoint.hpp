// The master end of a fresh pseudo-terminal as a Device: the program opens the slave path like a
// serial port. The slave stays open here too, so the terminal survives the program closing and
// reopening it. Writes wait at most 100 ms for room; data nobody reads is dropped then, as on a
// line with nobody listening.
#pragma once

#include <memory>
#include <string>

#include "quillon/serial-driver/device.hpp"
#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::sim {

class PtyEndpoint final : public driver::Device {
 public:
  static Result<std::unique_ptr<PtyEndpoint>> open();

  struct Ends {
    driver::UniqueFd master;
    driver::UniqueFd slave;
    std::string slave_path;
  };
  explicit PtyEndpoint(std::shared_ptr<Ends> ends) : m_ends(std::move(ends)) {}

  const std::string& slave_path() const { return m_ends->slave_path; }

  driver::IoResult<std::size_t> read(std::span<std::uint8_t> buffer) override;
  driver::IoStatus write_all(std::span<const std::uint8_t> bytes) override;
  driver::IoResult<std::unique_ptr<driver::Device>> try_clone() override;

 private:
  std::shared_ptr<Ends> m_ends;
};

}  // namespace quillon::sim
