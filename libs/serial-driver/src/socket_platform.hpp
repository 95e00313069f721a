// What the shared address code needs from the system's socket layer, defined beside each
// platform's Socket.
#pragma once

#include <string>

namespace quillon::driver {

// Readies the socket layer before its first use; cheap to call again.
void prepare_sockets();

// The resolver's reason for failure code `code`.
std::string resolver_failure_text(int code);

}  // namespace quillon::driver
