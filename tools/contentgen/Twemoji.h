#pragma once
// Object art: Twemoji SVGs (npm package @twemoji/svg) rendered with librsvg.
// Rendered sizes are cached as PNG files in a cache folder of the build tree,
// keyed by the SVG's content, so a rebuild renders only what changed.

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "tools/contentgen/Image.h"

namespace sw::contentgen {

class Twemoji {
 public:
  // svgDir holds "<codepoints>.svg" files; cacheDir may be empty (no disk cache).
  Twemoji(std::string svgDir, std::string cacheDir);

  bool Has(const std::string& code) const;
  // The emoji drawn into a size x size square; throws when the SVG is missing or broken.
  Surface Render(const std::string& code, int size);

 private:
  Surface RenderSvg(const Bytes& svg, int size) const;

  std::string svgDir_;
  std::string cacheDir_;
  std::mutex mutex_;
  std::map<std::pair<std::string, int>, Surface> memory_;
};

}  // namespace sw::contentgen
