// Facts fixed when the program is linked. The packaging name is the only one that differs between
// the local build ("development") and a packaged one ("deb"), so it lives in its own object and
// the packaged executable is a second link of the same code, not a second build.
#pragma once

namespace quillon::app {

const char* build_distribution();

}  // namespace quillon::app
