#include "quillon/serial-driver/open_error.hpp"
#include "win_error.hpp"

namespace quillon::driver {

Error classify_open_error(const OpenError& error) {
  // A port that another program holds answers "access denied" here, so the system's own words
  // for it mark the port as taken in any language.
  return classify_open_error(error, access_denied_text());
}

}  // namespace quillon::driver
