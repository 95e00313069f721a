// The system headers and the owned handle type behind Socket on this platform.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "quillon/serial-driver/unique_fd.hpp"

namespace quillon::driver {

using SocketHandle = UniqueFd;

}  // namespace quillon::driver
