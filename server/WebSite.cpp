#include "server/WebSite.h"

#include <httplib.h>

#include "server/Http.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace sprig::server {
namespace {

namespace fs = std::filesystem;

std::string TypeOf(const fs::path& file) {
  const std::string ext = file.extension().string();
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      // The script as the browser build's tests have always seen it.
      {".js", "application/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".ogg", "audio/ogg"},
      {".script", "text/plain; charset=utf-8"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return std::string(type);
  }
  return "application/octet-stream";
}

// A request path inside the site: no empty, "." or ".." parts, no backslash or NUL.
std::optional<fs::path> SitePath(std::string_view rel) {
  if (rel.empty() || rel.back() == '/') return std::nullopt;
  fs::path out;
  std::size_t at = 0;
  while (at <= rel.size()) {
    const std::size_t slash = std::min(rel.find('/', at), rel.size());
    const std::string_view part = rel.substr(at, slash - at);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
        part.find('\0') != std::string_view::npos)
      return std::nullopt;
    out /= std::string(part);
    at = slash + 1;
  }
  return out;
}

// The regular file `rel` of `dir` when it lies inside it (the folder itself may
// be a link, so that a new build is put in place by turning the link).
std::optional<fs::path> FileIn(const fs::path& dir, const fs::path& rel) {
  std::error_code ec;
  const fs::path root = fs::canonical(dir, ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::canonical(root / rel, ec);
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
  const auto [end, ignored] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (end != root.end()) return std::nullopt;
  return file;
}

// The items of a comma-separated header, spaces removed.
std::vector<std::string> ListItems(const std::string& header) {
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t comma = header.find(',', at);
    if (comma == std::string::npos) comma = header.size();
    std::string item = header.substr(at, comma - at);
    at = comma + 1;
    item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
    items.push_back(std::move(item));
  }
  return items;
}

// Whether the Accept-Encoding header takes gzip (a "gzip;q=0" refuses it).
bool TakesGzip(const std::string& header) {
  for (const std::string& item : ListItems(header)) {
    const std::size_t semi = item.find(';');
    const std::string coding = item.substr(0, semi);
    if (coding != "gzip" && coding != "*") continue;
    if (semi == std::string::npos) return true;
    const std::string q = item.substr(semi + 1);
    if (q.rfind("q=", 0) != 0) return true;
    return std::strtod(q.c_str() + 2, nullptr) > 0;
  }
  return false;
}

// Whether If-None-Match names the tag (or is "*"); weak tags compare by their value.
bool Matches(const std::string& ifNoneMatch, const std::string& tag) {
  for (std::string item : ListItems(ifNoneMatch)) {
    if (item.rfind("W/", 0) == 0) item = item.substr(2);
    if (item == "*" || item == tag) return true;
  }
  return false;
}

void ServeFile(const httplib::Request& req, httplib::Response& res, const fs::path& file, bool immutable) {
  const std::string type = TypeOf(file);
  fs::path body = file;
  std::error_code ec;
  fs::path gz = file;
  gz += ".gz";
  const bool compressed = fs::is_regular_file(gz, ec);
  if (compressed) {
    res.set_header("Vary", "Accept-Encoding");
    if (TakesGzip(req.get_header_value("Accept-Encoding"))) {
      body = gz;
      res.set_header("Content-Encoding", "gzip");
    }
  }
  const std::string tag = WebFileTag(body);
  res.set_header("ETag", tag);
  res.set_header("Cache-Control", immutable ? "public, max-age=31536000, immutable" : "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  if (Matches(req.get_header_value("If-None-Match"), tag)) {
    res.status = 304;
    return;
  }
  std::ifstream in(body, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    res.status = 500;
    return;
  }
  res.status = 200;
  // The bytes go as they are: the gzip form is already compressed.
  res.set_content(std::move(bytes), type);
}

}  // namespace

std::string WebFileTag(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
  char text[64];
  std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(time));
  return text;
}

void RegisterWebSite(Router& routes, WebSiteOptions options) {
  auto o = std::make_shared<WebSiteOptions>(std::move(options));
  routes.Get("/web/config.json", [o](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(o->configuration(), "application/json");
  });
  routes.Get("/web", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/web/"); });
  routes.Get(R"(/web/(.*))", [o](const httplib::Request& req, httplib::Response& res) {
    std::string rel = req.matches[1];
    if (rel.empty()) rel = "index.html";
    const auto path = SitePath(rel);
    std::optional<fs::path> file;
    if (path && !o->testSite.empty()) file = FileIn(o->testSite, *path);
    if (path && !file) file = FileIn(o->site, *path);
    // The compressed forms are served in place of their files, not by their own names.
    if (!file || file->extension() == ".gz") {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    ServeFile(req, res, *file, rel.rfind("app/", 0) == 0);
  });
}

}  // namespace sprig::server
