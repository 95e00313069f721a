/*
 * Serves page files out of a GResource by URI path. open() checks that index.html exists and keeps
 * its bytes, so lookup() has an answer to fall back on. lookup() strips and decodes the path,
 * rejects shapes that can't be asset names, then asks the resource table. The bytes are
 * reference-counted, so an Asset stays readable on its own.
 */
#include "shell/asset_table.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <gio/gio.h>

namespace quillon::shell {

// The pointer belongs to the GBytes, so it's valid only while some copy of this Asset's bytes is
// held.
const void* Asset::data() const { return g_bytes_get_data(bytes.get(), nullptr); }
std::size_t Asset::size() const { return g_bytes_get_size(bytes.get()); }

std::string mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".md", "text/markdown"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : kTypes) {
    // The size test must come first: for a path shorter than the extension the subtraction would
    // wrap and substr would throw. Matching is case-sensitive, and the leading dot keeps "a.mjs"
    // from matching ".js", so the table's order doesn't matter.
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) {
      return std::string(type);
    }
  }
  return "application/octet-stream";
}

namespace {

// "/a%2Fb?x#y" -> "/a/b"; nullopt when the escapes are malformed or decode to a NUL.
std::optional<std::string> decode_path(std::string_view uri_path) {
  // The cut comes before unescaping, so an escaped "%3F" stays in the name as "?" instead of
  // starting a query. With no "?" or "#", cut is npos and the whole path is kept.
  const auto cut = uri_path.find_first_of("?#");
  const std::string raw(uri_path.substr(0, cut));
  char* decoded = g_uri_unescape_string(raw.c_str(), nullptr);
  if (decoded == nullptr) return std::nullopt;
  std::string path(decoded);
  g_free(decoded);
  return path;
}

}  // namespace

AssetTable::AssetTable(GResource* resource, std::string prefix, Asset index)
    : m_resource(resource), m_prefix(std::move(prefix)), m_index(std::move(index)) {}

std::shared_ptr<GBytes> AssetTable::find(const std::string& path) const {
  // The prefix carries no trailing slash because path starts with one: "/com/quillon/app" +
  // "/index.html". The lookup returns a reference the caller owns, which the shared_ptr releases
  // with g_bytes_unref.
  GBytes* bytes = g_resource_lookup_data(m_resource, (m_prefix + path).c_str(),
                                         G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return nullptr;
  return std::shared_ptr<GBytes>(bytes, g_bytes_unref);
}

Result<AssetTable> AssetTable::open(GResource* resource, std::string prefix) {
  if (resource == nullptr) return Error{"error.assets", "no embedded resource"};
  // find() needs a table, so one is built with an empty index and filled below; it is returned
  // only once the index has bytes.
  AssetTable table(resource, std::move(prefix), Asset{});
  auto index = table.find("/index.html");
  if (!index) return Error{"error.assets", "the embedded pages have no index.html"};
  table.m_index = Asset{std::move(index), "/index.html", "text/html"};
  return table;
}

Asset AssetTable::lookup(std::string_view uri_path) const {
  // The checks below run on the decoded text, so "/%2e%2e/x" is seen as "/../x". The "/." test
  // also turns away names that start with a dot, such as "/.env".
  const auto path = decode_path(uri_path);
  // Resource paths are exact names: no "." or ".." segments are ever resolved.
  if (!path || path->empty() || path->front() != '/' || *path == "/" ||
      path->find("/.") != std::string::npos || path->find('\\') != std::string::npos) {
    return m_index;
  }
  if (auto bytes = find(*path)) return Asset{std::move(bytes), *path, mime_type_for(*path)};
  // The answer carries the index's own path and type, so a missing "/assets/x.js" is answered as
  // text/html.
  return m_index;
}

}  // namespace quillon::shell
