// WebKitGTK calls whose form differs between releases, kept in one place.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace quillon::shell::compat {

// A web context whose local storage and caches persist under `data_dir`.
WebKitWebContext* new_persistent_context(const std::string& data_dir);

// Calls `body` as an async function with string arguments; the result is ignored.
void call_function(WebKitWebView* view, const char* body, GVariant* arguments);

}  // namespace quillon::shell::compat
