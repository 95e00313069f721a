// The command registry: names mapped to handlers, and the dispatcher that answers every request.
//
// The page sends {"cmd": name, "args": {...}}. The dispatcher matches the name exactly, decodes the
// arguments on the calling thread, then runs the handler there (Runs::direct) or on the blocking
// work pool (Runs::pool). Every request gets exactly one reply text:
//   {"ok": true, "value": v}
//   {"ok": false, "error": {"code": c, "params": {"detail": d, ...}}}  (with the error's params)
//   {"ok": false, "invalid": "invalid args ..."}      (also for unknown commands and bad envelopes)
// A handler that throws answers error.task with the exception text. The registry knows nothing of
// windows or web views; the caller supplies the reply function, which may be called on any thread.
// Register everything before the first dispatch; dispatch itself may be called from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "quillon/serial-driver/result.hpp"
#include "shell/arg_object.hpp"
#include "shell/work_pool.hpp"

namespace quillon::shell {

enum class Runs { direct, pool };

using CommandResult = Result<nlohmann::json>;
// A result already written as JSON text, for big replies where building a value tree costs
// more than the work itself. The text must be one valid JSON value.
using RawCommandResult = Result<std::string>;
using ReplyFn = std::function<void(std::string reply_text)>;

// Error object of a failed pool job.
Error task_error(std::string_view what);

// The one reply of a request that a handler answers later (a dialog, another thread). Move-only;
// dropped without an answer, it answers error.task so the page's promise never hangs.
class Responder {
 public:
  struct State {
    ReplyFn reply;
    std::atomic<bool> in_dispatch{false};  // a throw inside dispatch is answered there
  };
  explicit Responder(std::shared_ptr<State> state);
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(const CommandResult& result);

 private:
  std::shared_ptr<State> m_state;
};

class CommandRegistry {
 public:
  // A decoded request bound to its handler, ready to run on any thread.
  using Job = std::function<CommandResult()>;
  using AsyncJob = std::function<void(Responder)>;
  using Binder = std::function<Job(const ArgObject&)>;
  using TextJob = std::function<std::string()>;  // answers the whole reply text
  using AsyncBinder = std::function<AsyncJob(const ArgObject&)>;

  explicit CommandRegistry(WorkPool& pool);

  // A command whose arguments Args decodes: `decode` reads them (throwing ArgError), `run` does
  // the work with them.
  template <class Args, class Decode, class Run>
  void add(std::string name, Runs runs, Decode decode, Run run) {
    add_binder(std::move(name), runs, [decode, run](const ArgObject& a) -> Job {
      Args args = decode(a);
      return [run, args = std::move(args)]() mutable -> CommandResult { return run(args); };
    });
  }

  // As add(), for a handler that writes its JSON reply value itself.
  template <class Args, class Decode, class Run>
  void add_raw(std::string name, Runs runs, Decode decode, Run run) {
    add_text_binder(std::move(name), runs, [decode, run](const ArgObject& a) -> TextJob {
      Args args = decode(a);
      return [run, args = std::move(args)]() mutable -> std::string {
        return raw_reply_text(run(args));
      };
    });
  }

  // A command without arguments (extra keys are ignored).
  template <class Run>
  void add(std::string name, Runs runs, Run run) {
    add_binder(std::move(name), runs, [run](const ArgObject&) -> Job { return run; });
  }

  // A command that answers through a Responder, e.g. after a dialog closes. Runs on the calling
  // thread; the handler must not block it.
  template <class Args, class Decode, class Run>
  void add_async(std::string name, Decode decode, Run run) {
    add_async_binder(std::move(name), [decode, run](const ArgObject& a) -> AsyncJob {
      Args args = decode(a);
      return [run, args = std::move(args)](Responder r) mutable { run(args, std::move(r)); };
    });
  }

  void add_binder(std::string name, Runs runs, Binder binder);
  void add_text_binder(std::string name, Runs runs,
                       std::function<TextJob(const ArgObject&)> binder);
  void add_async_binder(std::string name, AsyncBinder binder);

  bool contains(std::string_view name) const;

  // Answers one envelope text. `caller_window` names the window whose page sent it.
  void dispatch(std::string_view envelope_text, const std::string& caller_window, ReplyFn reply);

  static std::string reply_text(const CommandResult& result);
  static std::string raw_reply_text(const RawCommandResult& result);
  static std::string invalid_text(std::string_view message);

 private:
  struct Entry {
    Runs runs = Runs::direct;
    std::function<TextJob(const ArgObject&)> binder;
    AsyncBinder async_binder;
  };
  static std::string run_guarded(const TextJob& job);

  WorkPool& m_pool;
  std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace quillon::shell
