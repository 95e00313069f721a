// Windows shows no device groups, and another program's hold on a COM port already reads as the
// system's own "access denied" text, so a failed open keeps what it says.
#include "quillon/serial-driver/port_obstacle.hpp"

namespace quillon::driver {

void explain_open_failure(Error&, const std::string&) {}

}  // namespace quillon::driver
