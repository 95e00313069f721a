// Page assets embedded in the executable (a GResource built from ui/dist).
//
// Lookup is by URI path only, in the resource table: there is no file-system access, so a path
// with ".." or its percent-encoded forms can name nothing outside the table. A path that names no
// asset answers index.html, as a single-page document expects. Any thread may call lookup().
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "quillon/serial-driver/result.hpp"

typedef struct _GResource GResource;
typedef struct _GBytes GBytes;

namespace quillon::shell {

struct Asset {
  std::shared_ptr<GBytes> bytes;
  std::string path;       // the resource path that answered, e.g. "/index.html"
  std::string mime_type;  // e.g. "text/html"
  const void* data() const;
  std::size_t size() const;
};

class AssetTable {
 public:
  // `resource` is borrowed (embedded resources live for the whole process); `prefix` is the
  // resource folder holding the built pages, e.g. "/com/quillon/app".
  static Result<AssetTable> open(GResource* resource, std::string prefix);

  // Resolves a URI path such as "/assets/index-1a2b.js" or "/help/help.en.md?x=1".
  Asset lookup(std::string_view uri_path) const;

 private:
  AssetTable(GResource* resource, std::string prefix, Asset index);
  std::shared_ptr<GBytes> find(const std::string& path) const;

  GResource* m_resource;
  std::string m_prefix;
  Asset m_index;
};

std::string mime_type_for(std::string_view path);

}  // namespace quillon::shell
