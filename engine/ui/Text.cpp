/*
 * Turns a styled string into positioned glyph quads and fills the mesh from them. LayoutSpans does
 * both the measuring and the final placement: it resolves the faces, breaks the characters into
 * lines, adds up the line heights and, when asked to rasterize, places the quads. Layout runs it
 * behind a key of text, settings and rectangle, after measuring passes when best fit has to search
 * for a size. PopulateMesh draws from that result and applies the colours last. The setters only
 * mark the vertices dirty, because comparing keys decides whether the layout is rebuilt.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/RichText.h"

namespace sw {
namespace {

struct LayoutSettings {
  // A view, not a copy: the string behind it must outlive the layout call. Layout and Measure
  // point it at family_.
  std::string_view family;
  FontStyle style = FontStyle::Normal;
  int fontSize = 32;
  int baseSize = 32;  // the size <size=n> tags are relative to (best fit scales them)
  float lineSpacing = 1;
  float maxWidth = 0;  // <= 0: no wrapping
  TextAnchor alignment = TextAnchor::UpperLeft;
  Rect rect;
  bool rasterize = false;
};

// Tags can only add to the base style, never take from it: an italic tag inside a Bold text gives
// BoldItalic, and a bold tag there changes nothing.
FontStyle Combine(FontStyle base, bool bold, bool italic) {
  bold = bold || base == FontStyle::Bold || base == FontStyle::BoldItalic;
  italic = italic || base == FontStyle::Italic || base == FontStyle::BoldItalic;
  if (bold && italic) return FontStyle::BoldItalic;
  if (bold) return FontStyle::Bold;
  if (italic) return FontStyle::Italic;
  return FontStyle::Normal;
}

struct LaidChar {
  char32_t cp;
  int font;  // index into the layout's fonts
  std::optional<Color> color;
};

// The newline or space at which a line breaks lies in no line; after a break inside a word, the
// next line begins exactly at `end`.
struct Line {
  size_t begin, end;  // [begin, end) into the characters
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00A0';
}

// Lays out spans of text. Measuring (rasterize false) reads glyph metrics only.
TextLayout LayoutSpans(const std::vector<TextSpan>& spans, const LayoutSettings& s) {
  TextLayout out;
  out.fontSize = s.fontSize;
  Fonts& registry = Fonts::Shared();
  std::vector<LaidChar> chars;
  auto fontIndex = [&](FontStyle style, int size) -> int {
    auto f = registry.Get(s.family, style, size);
    if (!f) {
      // Static, so only the first failed lookup is logged, however many layouts run into one.
      static bool warned = false;
      if (!warned) Log::Warning("text: {}", f.error());
      warned = true;
      return -1;
    }
    // Each face is listed once, so equal indices mean the same face; the kerning checks below rely
    // on that.
    for (size_t i = 0; i < out.fonts.size(); ++i) {
      if (out.fonts[i] == *f) return static_cast<int>(i);
    }
    out.fonts.push_back(*f);
    return static_cast<int>(out.fonts.size()) - 1;
  };
  const int baseFont = fontIndex(s.style, s.fontSize);
  if (baseFont < 0) return out;
  for (const TextSpan& span : spans) {
    int size = s.fontSize;
    if (span.size) {
      // Tag sizes keep their proportion to the text while best fit tries other sizes: with a base
      // of 32 and a trial size of 16, a tag size of 64 becomes 64 * 16 / 32 = 32.
      size = s.baseSize > 0
                 ? static_cast<int>(std::lround(static_cast<double>(*span.size) * s.fontSize / s.baseSize))
                 : *span.size;
    }
    int f = fontIndex(Combine(s.style, span.bold, span.italic), std::max(1, size));
    // A face that can't be had falls back to the base one, so the indices stored in `chars` are
    // valid.
    if (f < 0) f = baseFont;
    for (char32_t cp : DecodeUtf8(span.text)) {
      // Dropping the carriage return makes a CR LF pair count as one line break.
      if (cp == U'\r') continue;
      chars.push_back({cp, f, span.color});
    }
  }

  auto advance = [&](size_t i, size_t lineBegin) {
    Font& font = *out.fonts[static_cast<size_t>(chars[i].font)];
    float a = font.Metrics(chars[i].cp).advance;
    // Kerning needs a left neighbour on the same line and in the same face, so the advance of a
    // character depends on where its line begins.
    if (i > lineBegin && chars[i - 1].font == chars[i].font) a += font.Kerning(chars[i - 1].cp, chars[i].cp);
    return a;
  };
  auto widthOf = [&](size_t begin, size_t end) {
    while (end > begin && IsSpace(chars[end - 1].cp)) --end;  // trailing spaces take no room
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += advance(i, begin);
    return w;
  };

  // Greedy word wrap: break at the last space that keeps the line inside the
  // width; a word longer than the whole width breaks between characters.
  std::vector<Line> lines;
  const bool wrap = s.maxWidth > 0;
  size_t lineStart = 0;
  float pen = 0;
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t lastSpace = kNone;  // the last space of the line so far
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t cp = chars[i].cp;
    if (cp == U'\n') {
      lines.push_back({lineStart, i});
      lineStart = i + 1;
      pen = 0;
      lastSpace = kNone;
      continue;
    }
    float a = advance(i, lineStart);
    // Spaces never cause a break and may hang past the edge, as widthOf ignores them at the end.
    // Requiring i > lineStart leaves at least one character on a line, however narrow the width.
    // With characters 10 wide and a width of 50, "aaa bbb" overflows at its second b: the line
    // becomes [0, 3) and the next begins at 4.
    if (wrap && !IsSpace(cp) && i > lineStart && pen + a > s.maxWidth + 0.01f) {
      if (lastSpace != kNone && lastSpace >= lineStart) {
        lines.push_back({lineStart, lastSpace});
        lineStart = lastSpace + 1;
      } else {
        lines.push_back({lineStart, i});
        lineStart = i;
      }
      lastSpace = kNone;
      // The characters since the break have moved to the new line, so the pen is measured again
      // from its start. The advance is renewed as well, since character i may now be first and
      // lose its kerning.
      pen = lineStart < i ? widthOf(lineStart, i) : 0;
      a = advance(i, lineStart);
    }
    if (IsSpace(cp)) lastSpace = i;
    pen += a;
  }
  // Added even when it is empty, so an empty text has one line and a final newline opens another.
  lines.push_back({lineStart, chars.size()});

  // Vertical metrics of each line from the faces it uses.
  struct LineMetrics {
    float ascent, descent, skip, width;
  };
  std::vector<LineMetrics> metrics;
  metrics.reserve(lines.size());
  float height = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    LineMetrics m{0, 0, 0, widthOf(line.begin, line.end)};
    auto include = [&](const Font& f) {
      m.ascent = std::max(m.ascent, f.ascent());
      // Descents are negative below the baseline, hence the minimum here and the subtraction in
      // the height.
      m.descent = std::min(m.descent, f.descent());
      m.skip = std::max(m.skip, f.lineSkip());
    };
    bool any = false;
    for (size_t i = line.begin; i < line.end; ++i) {
      include(*out.fonts[static_cast<size_t>(chars[i].font)]);
      any = true;
    }
    // An empty line has no characters to take metrics from, so it gets the height of the base
    // face.
    if (!any) include(*out.fonts[static_cast<size_t>(baseFont)]);
    metrics.push_back(m);
    out.lineWidths.push_back(m.width);
    out.width = std::max(out.width, m.width);
    // The last line counts its own extent instead of a skip. With ascent 30, descent -8, skip 40
    // and spacing 1.5, two lines take 60 + 38 = 98.
    height += li + 1 < lines.size() ? m.skip * s.lineSpacing : m.ascent - m.descent;
  }
  out.height = height;
  out.fits = out.height <= s.rect.height + 0.5f && (wrap || out.width <= s.rect.width + 0.5f);
  if (!s.rasterize) return out;

  // Place the block and the lines in the rectangle.
  const Rect& r = s.rect;
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives
  // column 2 and row 1.
  int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  // With y up, `top` is the upper edge of the block. A block 40 high centred in a rectangle from 0
  // to 100 starts at (100 + 40) / 2 = 70 and ends at 30.
  float top = row == 0 ? r.y + r.height : (row == 1 ? r.y + (r.height + height) * 0.5f : r.y + height);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const LineMetrics& m = metrics[li];
    float baseline = top - m.ascent;
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - m.width) * 0.5f : r.x + r.width - m.width);
    for (size_t i = line.begin; i < line.end; ++i) {
      Font& font = *out.fonts[static_cast<size_t>(chars[i].font)];
      if (i > line.begin && chars[i - 1].font == chars[i].font)
        x += font.Kerning(chars[i - 1].cp, chars[i].cp);
      const Glyph& g = font.Rasterized(chars[i].cp);
      // Glyphs without an image get no quad, but the pen still moves on by their advance below.
      if (g.page >= 0 && g.width > 0 && g.height > 0) {
        const auto& page = font.pages()[static_cast<size_t>(g.page)];
        int texture = -1;
        for (size_t t = 0; t < out.textures.size(); ++t) {
          if (out.textures[t] == page) texture = static_cast<int>(t);
        }
        if (texture < 0) {
          out.textures.push_back(page);
          texture = static_cast<int>(out.textures.size()) - 1;
        }
        const float ps = static_cast<float>(page->width());
        TextLayout::Quad q;
        q.rect = {x + g.left, baseline + g.top - static_cast<float>(g.height), static_cast<float>(g.width),
                  static_cast<float>(g.height)};
        // Both axes are divided by the page's width, so the pages have to be square.
        q.uv = {g.atlas.x / ps, g.atlas.y / ps, g.atlas.width / ps, g.atlas.height / ps};
        q.texture = texture;
        q.color = chars[i].color;
        q.codepoint = chars[i].cp;
        out.quads.push_back(q);
      }
      x += g.advance;
    }
    top -= m.skip * s.lineSpacing;
  }
  for (auto& f : out.fonts) f->Flush();
  return out;
}

std::vector<TextSpan> SpansOf(std::string_view text, bool rich) {
  if (rich) return ParseRichText(text);
  return {TextSpan{std::string(text)}};
}

}  // namespace

const char* ToString(TextAnchor anchor) {
  // Indexed by the enum's value, so the names must stay in the order of TextAnchor.
  static constexpr const char* kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
  return kNames[static_cast<int>(anchor)];
}

Text::Text() = default;

void Text::Dump(DumpFields& out) const {
  Graphic::Dump(out);
  out.Add("text", secret_ ? MaskedText(text_, U'\u2022') : text_);
  out.Add("fontSize", fontSize_);
  out.Add("font", family_);
  out.Add("alignment", ToString(alignment_));
  // A dump is const and can't lay out, so this is the size of the last layout built, or the set
  // size before there is one.
  if (bestFit_) out.Add("resolvedFontSize", layoutKey_ ? layout_.fontSize : fontSize_);
}

void Text::Changed() {
  SetVerticesDirty();
}

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = std::string(text);
  Changed();
}

void Text::SetFont(std::string family) {
  family_ = std::move(family);
  Changed();
}

void Text::SetFontStyle(FontStyle style) {
  style_ = style;
  Changed();
}

void Text::SetFontSize(int size) {
  fontSize_ = std::clamp(size, 1, 512);
  Changed();
}

void Text::SetAlignment(TextAnchor anchor) {
  alignment_ = anchor;
  Changed();
}

void Text::SetWrap(bool wrap) {
  wrap_ = wrap;
  Changed();
}

void Text::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Changed();
}

void Text::SetRichText(bool rich) {
  richText_ = rich;
  Changed();
}

void Text::SetBestFit(bool enabled, int minSize, int maxSize) {
  bestFit_ = enabled;
  minSize_ = std::clamp(minSize, 1, 512);
  // The lower bound is the minimum clamped just above, which keeps the range from being empty: 20
  // and 10 give 20 to 20.
  maxSize_ = std::clamp(maxSize, minSize_, 512);
  Changed();
}

// A setting that affects the layout must be part of the key, or changing it would leave the old
// quads in use. Colour is left out because PopulateMesh applies it.
Text::Key Text::CurrentKey() const {
  return Key{text_,    family_, style_,    fontSize_,    minSize_,   maxSize_,
             bestFit_, wrap_,   richText_, lineSpacing_, alignment_, transform().rect()};
}

const TextLayout& Text::Layout() {
  Key key = CurrentKey();
  if (layoutKey_ && *layoutKey_ == key) return layout_;
  std::vector<TextSpan> spans = SpansOf(text_, richText_);
  LayoutSettings s;
  s.family = family_;
  s.style = style_;
  s.fontSize = fontSize_;
  s.baseSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  // A width of 0 would mean no wrapping to LayoutSpans, so a collapsed rectangle still wraps, at
  // width 1.
  s.maxWidth = wrap_ ? std::max(key.rect.width, 1.0f) : 0;
  s.alignment = alignment_;
  s.rect = key.rect;
  if (bestFit_) {
    Fonts& fonts = Fonts::Shared();
    // Found sizes are kept in the shared registry. Alignment and the rectangle's position are
    // absent because they don't affect whether a text fits.
    const BestFit fit{text_, family_,   style_,       fontSize_,      minSize_,       maxSize_,
                      wrap_, richText_, lineSpacing_, key.rect.width, key.rect.height};
    if (auto known = fonts.FittedSize(fit)) {
      s.fontSize = *known;
    } else {
      // The largest size that fits, by bisection over metrics-only layouts.
      int lo = minSize_, hi = maxSize_, best = minSize_;
      // Assumes that sizes below a fitting one fit too. For 10 to 40 with 30 the largest that
      // fits, it tries 25, 33, 29, 31 and 30.
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        s.fontSize = mid;
        if (LayoutSpans(spans, s).fits) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      s.fontSize = best;
      fonts.RememberFit(fit, best);
    }
  }
  // Switched on only after the search, so the sizes tried on the way rasterize no glyphs.
  s.rasterize = true;
  layout_ = LayoutSpans(spans, s);
  layoutKey_ = std::move(key);
  ++layoutBuilds_;
  return layout_;
}

float Text::preferredWidth() {
  Key key = CurrentKey();
  if (!preferredKey_ || !(*preferredKey_ == key)) {
    // Width and height come from separate measurements, unwrapped and wrapped, and are cached
    // together under one key.
    preferred_ = {Measure(text_, 0).x, Measure(text_, wrap_ ? std::max(key.rect.width, 1.0f) : 0).y};
    preferredKey_ = std::move(key);
  }
  return preferred_.x;
}

float Text::preferredHeight() {
  // Called for its effect: it refreshes preferred_ when the key has changed.
  preferredWidth();
  return preferred_.y;
}

Vec2 Text::Measure(std::string_view text, float maxWidth) {
  LayoutSettings s;
  s.family = family_;
  s.style = style_;
  s.fontSize = fontSize_;
  s.baseSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  s.maxWidth = maxWidth;
  // Affects only the `fits` flag, which is not returned; the size depends on maxWidth alone.
  s.rect = transform().rect();
  TextLayout l = LayoutSpans(SpansOf(text, richText_), s);
  return {l.width, l.height};
}

void Text::PopulateMesh(Mesh& mesh) {
  const TextLayout& l = Layout();
  Color base = color();
  if (material) base = base * material->tint;
  // One section per atlas page, in the order the pages are first used.
  for (size_t t = 0; t < l.textures.size(); ++t) {
    mesh.BeginSection(l.textures[t], material ? material->blend : BlendMode::Alpha);
    for (const TextLayout::Quad& q : l.quads) {
      if (q.texture != static_cast<int>(t)) continue;
      // A tag's colour replaces the text's colour and the material's tint but still takes their
      // alpha, so fading the text fades tagged parts too: 0.5 in the tag and 0.5 in the base give
      // 0.25.
      Color c = q.color ? q.color->WithAlpha(q.color->a * base.a) : base;
      mesh.AddRect(q.rect, c, q.uv);
    }
  }
}

}  // namespace sw
