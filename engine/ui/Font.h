#pragma once
// TrueType fonts through SDL2_ttf, with a glyph cache: one font face at one
// pixel size rasterizes each glyph once, into atlas pages (textures) that it
// shares with every text using it. Glyph metrics are available without
// rasterizing, so texts can be measured at many sizes cheaply.
//
// Fonts are found by family name in the font folder the program sets (the
// package's Fonts folder): "<folder>/<Family>-<Style>.ttf" or, for the regular
// style, "<folder>/<Family>.ttf". Anything not found there comes from the
// system's Andika (/usr/share/fonts/truetype/andika). Bold and italic use the
// family's own bold and italic files; where a family has none, the regular face
// is emboldened or slanted.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Result.h"
#include "engine/math/Rect.h"

namespace sw {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct FontFile;  // a font file's bytes

const char* ToString(FontStyle style);

struct Glyph {
  float advance = 0;
  // The rasterized bitmap relative to the pen on the baseline (y up): its
  // left edge and its top edge, and its size in pixels.
  float left = 0, top = 0;
  int width = 0, height = 0;
  int page = -1;  // atlas page, -1 until rasterized (or for blank glyphs)
  RectInt atlas;  // pixels in that page
  bool rasterized = false;
};

// What a loaded face holds: every code point measured, and those rasterized, in the order they
// went into its pages.
struct FontWarmup {
  std::string family;
  FontStyle style = FontStyle::Normal;
  int pixelSize = 0;
  std::u32string metrics;
  std::u32string rasterized;
  bool operator==(const FontWarmup&) const = default;
};

// A best-fit text's inputs (everything its fitting depends on) and the size it was fitted to.
struct BestFit {
  std::string text, family;
  FontStyle style = FontStyle::Normal;
  int fontSize = 0, minSize = 0, maxSize = 0;  // fontSize: what <size=n> tags are relative to
  bool wrap = false, rich = false;
  float lineSpacing = 1, width = 0, height = 0;
  bool operator==(const BestFit&) const = default;
  bool operator<(const BestFit& o) const {
    return std::tie(text, family, style, fontSize, minSize, maxSize, wrap, rich, lineSpacing, width, height) <
           std::tie(o.text, o.family, o.style, o.fontSize, o.minSize, o.maxSize, o.wrap, o.rich,
                    o.lineSpacing, o.width, o.height);
  }
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& family() const { return family_; }
  FontStyle style() const { return style_; }
  int pixelSize() const { return pixelSize_; }
  // Distance from the baseline to the top of the tallest glyphs (positive),
  // to the bottom of the lowest (negative), and between two baselines.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineSkip() const { return lineSkip_; }

  bool HasGlyph(char32_t codepoint) const;
  // Metrics only; a codepoint the face lacks measures as '?'.
  const Glyph& Metrics(char32_t codepoint);
  float Kerning(char32_t previous, char32_t codepoint);
  // Metrics with the bitmap placed in an atlas page.
  const Glyph& Rasterized(char32_t codepoint);
  // Copies glyphs rasterized since the last call into the page textures.
  void Flush();

  const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
  size_t rasterizedCount() const { return rasterizedCount_; }
  // Bumped whenever a glyph is added to a page.
  uint64_t atlasVersion() const { return atlasVersion_; }

 private:
  friend class Fonts;
  Font() = default;
  char32_t Resolve(char32_t codepoint) const;
  bool Place(int w, int h, int* page, int* x, int* y);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string family_;
  FontStyle style_ = FontStyle::Normal;
  int pixelSize_ = 0;
  float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::u32string rasterizedOrder_;
  std::vector<std::shared_ptr<Texture>> pages_;
  std::vector<bool> pageDirty_;
  int pageSize_ = 512;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  size_t rasterizedCount_ = 0;
  uint64_t atlasVersion_ = 0;
};

class Fonts {
 public:
  // The program's registry. SDL2_ttf is started on first use.
  static Fonts& Shared();
  // The folder searched first ("<package>/Fonts"); empty for the system fonts only.
  void SetFolder(std::string folder);
  const std::string& folder() const { return folder_; }

  static constexpr const char* kDefaultFamily = "Andika";

  // The face of `family` in `style` at `pixelSize` (clamped to 1..512),
  // created on first use. An unknown family falls back to Andika; an error
  // only when no font at all can be opened.
  Result<std::shared_ptr<Font>> Get(std::string_view family, FontStyle style, int pixelSize);
  // Forgets every font (texts keep the ones they hold).
  void Clear();
  // Forgets the fonts that no text holds any more, with their glyph pages (a departed scene's
  // title sizes); returns how many. The font files stay open for the sizes asked for next.
  size_t ReleaseUnused();
  size_t loadedCount() const { return fonts_.size(); }
  // The fonts that texts hold now with their glyphs, ordered by family, style and size (the
  // sizes best fit only measured are not among them).
  std::vector<FontWarmup> Describe() const;
  // The sizes best-fit texts were fitted to: the same inputs with the same fonts fit to the same
  // size, so a text asks once and a start that remembers its last start's choices lays each of
  // its texts out once, at its size, instead of measuring it at several. Forgotten with Clear()
  // (and with a new folder); a start remembers only choices made with the same font files and
  // program (game/startup/StartPlan.h).
  std::optional<int> FittedSize(const BestFit& fit);
  // `used`: asked for in this run (a choice only remembered from a start before is not).
  void RememberFit(const BestFit& fit, int size, bool used = true);
  // The choices asked for or made in this run.
  std::vector<std::pair<BestFit, int>> Fits() const;
  static constexpr size_t kMaxFits = 4096;
  // Opens the fonts described, measures their code points and rasterizes theirs, as the texts
  // that used them did: a start warms up with what its last start's first frame used, on a
  // thread of its own while the render device starts, and its texts then find their faces
  // open and their glyphs ready. No other thread may use the fonts meanwhile. Faces that cannot
  // be opened are passed over; at most kMaxWarmFonts fonts and kMaxWarmGlyphs code points.
  void Warm(const std::vector<FontWarmup>& fonts);
  static constexpr size_t kMaxWarmFonts = 128;
  static constexpr size_t kMaxWarmGlyphs = 1 << 16;

  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

 private:
  std::shared_ptr<FontFile> FindFile(const std::string& family, FontStyle style, bool* synthetic);

  std::string folder_;
  std::unordered_map<std::string, std::shared_ptr<FontFile>> files_;  // by path
  std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;      // by family/style/size
  struct Fitted {
    int size = 0;
    bool used = false;
  };
  std::map<BestFit, Fitted> fits_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Appends one code point encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// One `mask` per character of `text` (what a password field shows, and what a dump tells of a secret).
std::string MaskedText(std::string_view text, char32_t mask);

}  // namespace sw
