// Serves quillon://app/<path> from the embedded assets, with the content-security policy on
// every response.
#include <string_view>

#include <libsoup/soup.h>
#include <spdlog/spdlog.h>

#include "shell/content_policy.hpp"
#include "shell/gtk_shell.hpp"

namespace quillon::shell {

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* shell = static_cast<GtkShell*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri.starts_with(kAppOrigin)) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown origin");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const Asset asset = shell->assets().lookup(webkit_uri_scheme_request_get_path(request));

  // The stream takes its own reference to the bytes, so WebKit can read on after asset goes out of
  // scope.
  GInputStream* stream = g_memory_input_stream_new_from_bytes(asset.bytes.get());
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, asset.mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_set_content_type(headers, asset.mime_type.c_str(), nullptr);
  soup_message_headers_set_content_length(headers, static_cast<goffset>(asset.size()));
  // nosniff holds WebKit to the declared type. no-store keeps pages out of the context's cache, so
  // a newer build does not show old ones.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

// The context keeps shell as a plain pointer with no destroy callback, so the shell must still
// exist whenever a request arrives.
void register_app_scheme(WebKitWebContext* context, GtkShell* shell) {
  webkit_web_context_register_uri_scheme(context, "quillon", on_request, shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Pages of a secure scheme are not treated as insecure content; the CORS mark below lets
  // cross-origin requests to the scheme take part in CORS checks.
  webkit_security_manager_register_uri_scheme_as_secure(security, "quillon");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "quillon");
}

}  // namespace quillon::shell
