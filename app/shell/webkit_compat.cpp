#include "shell/webkit_compat.hpp"

namespace quillon::shell::compat {

// The 4.1 API marks the data-manager constructor deprecated in favour of the network session
// of the 6.0 API, yet it is the only way to choose the folders here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
WebKitWebContext* new_persistent_context(const std::string& data_dir) {
  const std::string cache_dir = data_dir + "/cache";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return context;
}
#pragma GCC diagnostic pop

namespace {

// Collects and drops the result: without a callback WebKit keeps every call's result alive.
void finish_call(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) g_object_unref(value);
  g_clear_error(&error);
}

}  // namespace

void call_function(WebKitWebView* view, const char* body, GVariant* arguments) {
  // The call neither takes the floating reference of `arguments` nor releases it: own it here.
  g_variant_ref_sink(arguments);
  webkit_web_view_call_async_javascript_function(view, body, -1, arguments, nullptr, nullptr,
                                                 nullptr, finish_call, nullptr);
  g_variant_unref(arguments);
}

}  // namespace quillon::shell::compat
