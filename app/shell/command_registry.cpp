/*
 * Turns one envelope text into one reply text. A binder stored under the command name decodes the
 * arguments on the calling thread and hands back a job; dispatch runs that job in place, queues it
 * on the pool, or gives it a Responder that can answer after dispatch has returned. ArgError
 * becomes an invalid reply, other standard exceptions become error.task. m_entries is read without
 * a lock, so registration must be finished first.
 */
#include "shell/command_registry.hpp"

#include <exception>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace quillon::shell {

using nlohmann::json;

Error task_error(std::string_view what) { return Error{"error.task", std::string(what)}; }

Responder::Responder(std::shared_ptr<State> state) : m_state(std::move(state)) {}

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (m_state) resolve(task_error("request replaced before it was answered"));
    m_state = std::move(other.m_state);
  }
  return *this;
}

Responder::~Responder() {
  if (!m_state) return;
  // While an exception from the async job unwinds inside dispatch, the reply stays in the shared
  // state, so that the catch block there can answer with the exception's own text instead of the
  // generic one below.
  if (m_state->in_dispatch && std::uncaught_exceptions() > 0) return;
  resolve(task_error("request dropped without an answer"));
}

void Responder::resolve(const CommandResult& result) {
  if (!m_state || !m_state->reply) return;
  // The function is taken out and the state released before the call, so a later resolve, the
  // destructor or another Responder on the same state finds nothing left to send.
  ReplyFn reply = std::move(m_state->reply);
  m_state->reply = nullptr;
  m_state.reset();
  reply(CommandRegistry::reply_text(result));
}

CommandRegistry::CommandRegistry(WorkPool& pool) : m_pool(pool) {}

void CommandRegistry::add_binder(std::string name, Runs runs, Binder binder) {
  add_text_binder(std::move(name), runs, [binder = std::move(binder)](const ArgObject& a) {
    Job job = binder(a);
    // The JSON text is built inside the job, so with Runs::pool that cost falls on the worker and
    // not on the calling thread.
    return TextJob([job = std::move(job)] { return reply_text(job()); });
  });
}

void CommandRegistry::add_text_binder(std::string name, Runs runs,
                                      std::function<TextJob(const ArgObject&)> binder) {
  Entry& entry = m_entries[std::move(name)];
  entry.runs = runs;
  entry.binder = std::move(binder);
  // Registering a name again replaces its entry. dispatch tests async_binder first, so one left
  // from an earlier registration would win over the new binder.
  entry.async_binder = nullptr;
}

void CommandRegistry::add_async_binder(std::string name, AsyncBinder binder) {
  Entry& entry = m_entries[std::move(name)];
  entry.binder = nullptr;
  entry.async_binder = std::move(binder);
}

bool CommandRegistry::contains(std::string_view name) const {
  return m_entries.find(std::string(name)) != m_entries.end();
}

// The replace handler keeps dump from throwing on text that is not valid UTF-8, which an exception
// message may contain.
std::string CommandRegistry::reply_text(const CommandResult& result) {
  if (result.ok())
    return json{{"ok", true}, {"value", result.value()}}.dump(-1, ' ', false,
                                                              json::error_handler_t::replace);
  const Error& e = result.error();
  json params = e.params;
  params["detail"] = e.detail;
  return json{{"ok", false}, {"error", {{"code", e.code}, {"params", std::move(params)}}}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

std::string CommandRegistry::raw_reply_text(const RawCommandResult& result) {
  if (!result.ok()) return reply_text(result.error());
  // The value is spliced in unparsed: `[1,2]` gives {"ok":true,"value":[1,2]}, and malformed text
  // would spoil the whole reply.
  return R"({"ok":true,"value":)" + result.value() + "}";
}

std::string CommandRegistry::invalid_text(std::string_view message) {
  return json{{"ok", false}, {"invalid", message}}.dump(-1, ' ', false,
                                                        json::error_handler_t::replace);
}

std::string CommandRegistry::run_guarded(const TextJob& job) {
  try {
    return job();
  } catch (const std::exception& e) {
    return reply_text(task_error(e.what()));
  } catch (...) {
    return reply_text(task_error("unknown failure"));
  }
}

void CommandRegistry::dispatch(std::string_view envelope_text, const std::string& caller_window,
                               ReplyFn reply) {
  auto refuse = [&](const std::string& message) {
    spdlog::warn("ipc: {}", message);
    reply(invalid_text(message));
  };

  json envelope = json::parse(envelope_text, nullptr, /*allow_exceptions=*/false);
  if (envelope.is_discarded()) return refuse("invalid message: not JSON");
  if (!envelope.is_object()) return refuse("invalid message: expected an object");
  auto cmd = envelope.find("cmd");
  if (cmd == envelope.end() || !cmd->is_string()) {
    return refuse("invalid message: missing command name `cmd`");
  }
  const std::string name = cmd->get<std::string>();

  json args = json::object();
  if (auto it = envelope.find("args"); it != envelope.end() && !it->is_null()) {
    if (!it->is_object()) {
      return refuse(fmt::format("invalid args `args` for command `{}`: expected an object", name));
    }
    args = std::move(*it);
  }

  auto entry = m_entries.find(name);
  if (entry == m_entries.end()) {
    return refuse(fmt::format("unknown command `{}`", shorten_for_message(name)));
  }

  // reader keeps a reference to args, so it must not outlive this call; jobs carry their decoded
  // values instead.
  const ArgObject reader(args, ArgObject::Level::arguments, caller_window);
  try {
    if (entry->second.async_binder) {
      AsyncJob job = entry->second.async_binder(reader);
      auto state = std::make_shared<Responder::State>();
      // Moved only once the binder has returned, because refuse still needs reply when decoding
      // throws ArgError.
      state->reply = std::move(reply);
      state->in_dispatch = true;
      try {
        job(Responder(state));
        state->in_dispatch = false;
      } catch (const std::exception& e) {
        state->in_dispatch = false;
        Responder(state).resolve(task_error(e.what()));
      }
      return;
    }
    TextJob job = entry->second.binder(reader);
    if (entry->second.runs == Runs::direct) return reply(run_guarded(job));
    // Shared between the job and this function, so the reply can still be sent when submit turns
    // the job down.
    auto shared_reply = std::make_shared<ReplyFn>(std::move(reply));
    const bool taken =
        m_pool.submit([job = std::move(job), shared_reply] { (*shared_reply)(run_guarded(job)); });
    if (!taken) (*shared_reply)(reply_text(task_error("the program is shutting down")));
  } catch (const ArgError& e) {
    refuse(fmt::format("invalid args `{}` for command `{}`: {}", e.key(), name, e.reason()));
  } catch (const std::exception& e) {
    reply(reply_text(task_error(e.what())));
  }
}

}  // namespace quillon::shell
