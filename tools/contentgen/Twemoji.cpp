/*
 * Turns an emoji code and a pixel size into a square picture. Render() looks in memory first, then
 * in the disk cache if there is one, and calls RenderSvg() only when neither has a usable picture,
 * storing the result in both. One lock per object guards the map in memory; another, shared by all
 * objects, lets one thread at a time into librsvg.
 */
#include "tools/contentgen/Twemoji.h"

#include <librsvg/rsvg.h>

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

namespace sw::contentgen {

namespace {

// This is 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, so the order of
// the bytes matters.
std::uint64_t Fnv(const Bytes& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (auto c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// librsvg keeps global state that is not meant to be driven from several
// threads at once; rendering is cheap next to the rest, so it is serialised.
std::mutex& RsvgMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

Twemoji::Twemoji(std::string svgDir, std::string cacheDir)
    : svgDir_(std::move(svgDir)), cacheDir_(std::move(cacheDir)) {
  if (!cacheDir_.empty()) std::filesystem::create_directories(cacheDir_);
}

bool Twemoji::Has(const std::string& code) const {
  return std::filesystem::exists(std::filesystem::path(svgDir_) / (code + ".svg"));
}

Surface Twemoji::Render(const std::string& code, int size) {
  const auto key = std::make_pair(code, size);
  {
    // The lock covers only the lookup, so reading and drawing don't hold up other threads. Two
    // threads may then draw the same picture; emplace() below keeps the first.
    std::lock_guard lock(mutex_);
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
  }
  const Bytes svg = ReadFileBytes((std::filesystem::path(svgDir_) / (code + ".svg")).string());
  if (svg.empty()) throw std::runtime_error("missing Twemoji art " + code + ".svg in " + svgDir_);
  Surface result;
  std::string cached;
  if (!cacheDir_.empty()) {
    cached = (std::filesystem::path(cacheDir_) / fmt::format("{}_{}_{:016x}.pm.png", code, size, Fnv(svg)))
                 .string();
    result = DecodePremultipliedPng(ReadFileBytes(cached));
  }
  // A cached picture of the wrong size counts as missing and its file is overwritten.
  if (!result.Valid() || result.Width() != size || result.Height() != size) {
    result = RenderSvg(svg, size);
    if (!cached.empty()) WriteFileBytes(cached, EncodePremultipliedPng(result));
  }
  std::lock_guard lock(mutex_);
  memory_.emplace(key, result);
  return result;
}

Surface Twemoji::RenderSvg(const Bytes& svg, int size) const {
  std::lock_guard lock(RsvgMutex());
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
  if (handle == nullptr) {
    const std::string message = error ? error->message : "unknown";
    if (error) g_error_free(error);
    throw std::runtime_error("librsvg: " + message);
  }
  Surface out(size, size);
  {
    Context cr(out);
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
      const std::string message = error ? error->message : "unknown";
      if (error) g_error_free(error);
      g_object_unref(handle);
      throw std::runtime_error("librsvg: " + message);
    }
  }
  g_object_unref(handle);
  return out;
}

}  // namespace sw::contentgen
