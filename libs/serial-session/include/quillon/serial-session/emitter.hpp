// Emitter: the session's only way to the page. Events go to every window; the text is the JSON
// payload. Implementations must accept calls from any thread and must not block on the page.
#pragma once

#include <string>
#include <string_view>

namespace quillon::session {

class Emitter {
 public:
  virtual ~Emitter() = default;
  virtual void emit(std::string_view event, std::string json_text) = 0;
};

}  // namespace quillon::session
