#pragma once
// Text drawn with TrueType fonts (engine/ui/Font.h): UTF-8, word wrapping to
// the rectangle's width, nine alignments, line spacing, best-fit shrinking
// (the largest size between a minimum and a maximum at which the text fits
// the rectangle) and a rich-text subset (engine/ui/RichText.h) that can be
// turned off. The layout is cached until the text, its settings or the
// rectangle change; glyphs are rasterized once per font and size into shared
// atlas pages, so a text is never re-rasterized frame after frame and a
// colour change or a fade only recolours the cached quads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Graphic.h"
#include "engine/ui/Font.h"

namespace sw {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

const char* ToString(TextAnchor anchor);

// Glyph quads in the rectangle's local space (y up), as the text lays them out.
struct TextLayout {
  struct Quad {
    Rect rect;
    Rect uv;
    int texture = 0;             // index into `textures`
    std::optional<Color> color;  // from a <color> tag; else the text's colour
    char32_t codepoint = 0;
  };
  std::vector<Quad> quads;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::shared_ptr<Font>> fonts;  // keeps the faces (and their pages) alive
  std::vector<float> lineWidths;
  float width = 0;   // the widest line
  float height = 0;  // from the first line's top to the last line's bottom
  int fontSize = 0;  // the size used (after best fit)
  bool fits = true;  // whether the block fits the rectangle
};

class Text : public Graphic {
 public:
  Text();
  const char* kind() const override { return "Text"; }
  void Dump(DumpFields& out) const override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  // Font family, looked up in the Fonts registry ("Andika" by default).
  const std::string& font() const { return family_; }
  void SetFont(std::string family);
  FontStyle fontStyle() const { return style_; }
  void SetFontStyle(FontStyle style);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);

  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  // Word wrap to the rectangle's width; without it lines run past the rectangle.
  bool wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  // Distance between baselines as a multiple of the font's line height.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool richText() const { return richText_; }
  void SetRichText(bool rich);
  // A text that shows a secret (a password shown in clear): its dump tells the
  // number of characters, never the characters.
  bool isSecret() const { return secret_; }
  void SetSecret(bool secret) { secret_ = secret; }

  // Best fit: the largest size in [minSize, maxSize] at which the text fits the
  // rectangle (fontSize is then ignored); minSize when nothing fits.
  bool bestFit() const { return bestFit_; }
  int bestFitMinSize() const { return minSize_; }
  int bestFitMaxSize() const { return maxSize_; }
  void SetBestFit(bool enabled, int minSize = 10, int maxSize = 40);

  // The current layout (laid out now if anything changed).
  const TextLayout& Layout();
  // The size the text is drawn at (after best fit).
  int resolvedFontSize() { return Layout().fontSize; }
  size_t lineCount() { return Layout().lineWidths.size(); }

  // Width of the text on one line per paragraph at fontSize, and height of the
  // text wrapped to the rectangle's width (when wrapping) at fontSize.
  float preferredWidth();
  float preferredHeight();
  // Size of any text in this text's settings at fontSize; maxWidth <= 0 means no wrapping.
  Vec2 Measure(std::string_view text, float maxWidth);
  // How many times the layout has been built (for tests and benchmarks).
  size_t layoutBuilds() const { return layoutBuilds_; }

 protected:
  void PopulateMesh(Mesh& mesh) override;

 private:
  struct Key {
    std::string text, family;
    FontStyle style;
    int fontSize, minSize, maxSize;
    bool bestFit, wrap, rich;
    float lineSpacing;
    TextAnchor alignment;
    Rect rect;
    bool operator==(const Key&) const = default;
  };
  Key CurrentKey() const;
  void Changed();

  std::string text_;
  std::string family_ = Fonts::kDefaultFamily;
  FontStyle style_ = FontStyle::Normal;
  int fontSize_ = 32;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1;
  bool richText_ = true;
  bool secret_ = false;
  bool bestFit_ = false;
  int minSize_ = 10, maxSize_ = 40;

  std::optional<Key> layoutKey_;
  TextLayout layout_;
  size_t layoutBuilds_ = 0;
  std::optional<Key> preferredKey_;
  Vec2 preferred_;
};

}  // namespace sw
