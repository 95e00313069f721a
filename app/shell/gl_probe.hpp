// Asks the machine's EGL which GL renderer a context gets, as the web view's compositor would.
// Main thread, before the first web view; takes a few milliseconds.
#pragma once

#include <string>

namespace quillon::shell {

// The GL_RENDERER text of a small OpenGL ES context, or empty when none can be made.
std::string probe_gl_renderer();

}  // namespace quillon::shell
