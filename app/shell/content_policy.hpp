// The content-security policy sent with every page asset. Inline scripts and eval are refused;
// frame scripts run in workers made from blob URLs. The IPC does not travel through a URL.
#pragma once

#include <string_view>

namespace quillon::shell {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self' ipc:; "
    "worker-src 'self' blob:";

inline constexpr std::string_view kAppOrigin = "quillon://app/";

}  // namespace quillon::shell
