// What a page of ours may do: post commands (only from our origin), navigate within our origin,
// open web links in the user's browser. Everything else is refused.
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

#include "shell/content_policy.hpp"
#include "shell/gtk_shell.hpp"

namespace quillon::shell {

namespace {

bool is_app_uri(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(kAppOrigin);
}

// Answers a message with a text built in the message's own script context: WebKit serialises
// the answer from there, and a value of a foreign context corrupts its heap.
void return_text(JSCContext* context, WebKitScriptMessageReply* reply, const std::string& text) {
  JSCValue* answer = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
}

// A reply still to give and the context to build it in, released on the main thread, which is
// where its last owner lives.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : m_reply(webkit_script_message_reply_ref(reply)),
        m_context(GObjectRef<JSCContext>::retain(context)) {}
  ~PendingReply() { webkit_script_message_reply_unref(m_reply); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  void answer(const std::string& text) const { return_text(m_context.get(), m_reply, text); }

 private:
  WebKitScriptMessageReply* m_reply;
  GObjectRef<JSCContext> m_context;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (!is_app_uri(webkit_web_view_get_uri(window->view))) {
    const char* uri = webkit_web_view_get_uri(window->view);
    spdlog::warn("ipc: refused a message from {}", uri != nullptr ? uri : "(no page)");
    webkit_script_message_reply_return_error_message(reply, "refused: not an application page");
    return TRUE;
  }
  if (!jsc_value_is_string(message)) {
    spdlog::warn("ipc: refused a message that is not a text");
    return_text(jsc_value_get_context(message), reply,
                CommandRegistry::invalid_text("invalid message: expected a JSON text"));
    return TRUE;
  }

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  char* text = jsc_value_to_string(message);
  const std::string envelope(text);
  g_free(text);

  window->shell->registry().dispatch(envelope, window->label, [pending](std::string reply_text) {
    post_to_main([pending, reply_text = std::move(reply_text)] { pending->answer(reply_text); });
  });
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* window = static_cast<ShellWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri != nullptr ? uri : "";

  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) return FALSE;
  const bool web = target.starts_with("https://") || target.starts_with("http://");
  if (web && webkit_navigation_action_is_user_gesture(action)) {
    if (auto opened = window->shell->open_external(target); !opened) {
      spdlog::warn("navigation: {}", opened.error().detail);
    }
  } else if (target != "about:blank") {
    spdlog::warn("navigation: blocked {}", target);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  // The page draws its own menus; the built-in one only with developer tools.
  return webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)) ? FALSE
                                                                                         : TRUE;
}

// The core keeps the connection and the data when the page's process dies, so the page comes
// back by itself; one that dies again within a few seconds stays down rather than loop.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* why =
      reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed";
  const gint64 now = g_get_monotonic_time();
  const bool again =
      window->last_page_crash_us != 0 && now - window->last_page_crash_us < 5'000'000;
  window->last_page_crash_us = now;
  if (again) {
    spdlog::error("page: the web process of window {} {} again; not reloading", window->label, why);
    return;
  }
  spdlog::error("page: the web process of window {} {}; reloading", window->label, why);
  webkit_web_view_reload(view);
}

}  // namespace

void connect_page(ShellWindow* window, WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quillon",
                                                                         nullptr);
  g_signal_connect(content, "script-message-with-reply-received::quillon", G_CALLBACK(on_message),
                   window);
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide_policy), window);
  g_signal_connect(window->view, "permission-request", G_CALLBACK(on_permission), window);
  g_signal_connect(window->view, "context-menu", G_CALLBACK(on_context_menu), window);
  g_signal_connect(window->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   window);
}

}  // namespace quillon::shell
