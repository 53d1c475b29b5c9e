// Texts: measurement, wrapping, best fit, alignment, accents, rich text and
// the glyph cache.

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/ui/RichText.h"
#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// Builds labels on a headless canvas and checks them at several depths: the numbers in the layout,
// the colours in the mesh, the pixels drawn and the counters of the glyph cache. A label's string,
// size and rectangle feed Layout(), and GetMesh() gives the coloured vertices for its quads. The
// fonts behind them are shared by all labels through Fonts::Shared(), so SetUp empties that cache
// before a test counts glyphs or loaded fonts. The rich text parser is also tested on its own,
// without a canvas.
class TextTest : public HeadlessCanvasTest {
 protected:
  void SetUp() override {
    HeadlessCanvasTest::SetUp();
    Fonts::Shared().Clear();  // every case starts with empty glyph atlases
  }
  // The default size of 32 is part of what some tests expect: the tag test looks for faces of
  // exactly that pixel size. The label belongs to its Object, so callers use the returned pointer
  // without deleting it.
  Text* MakeText(std::string_view s, Rect r = {10, 10, 300, 300}, int size = 32) {
    Object* o = Place("label", r);
    auto* t = o->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetText(s);
    return t;
  }
  // Joins all glyph quads into one rectangle. Y grows upwards here, so max().y is the top of the
  // letters. The extremes start inverted so that the first quad replaces them; a layout without
  // quads would return that inverted rectangle, so pass text with visible glyphs.
  static Rect QuadBounds(const TextLayout& l) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : l.quads) {
      x0 = std::min(x0, q.rect.x);
      y0 = std::min(y0, q.rect.y);
      x1 = std::max(x1, q.rect.x + q.rect.width);
      y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    return Rect::MinMax({x0, y0}, {x1, y1});
  }
};

TEST_F(TextTest, WiderTextMeasuresWiderAndTallerTextTaller) {
  Text* t = MakeText("");
  // Ordered so that each string must be wider than the one before. The 0 passed to Measure as
  // width means no wrapping, otherwise the longer strings could stop growing.
  const char* growing[] = {"i", "ii", "Hola", "Hola, mundo", "Hola, mundo entero"};
  float previous = 0;
  for (const char* s : growing) {
    float w = t->Measure(s, 0).x;
    EXPECT_GT(w, previous) << s;
    previous = w;
  }
  // The width of a block is its widest line, not the sum of its lines, so two equal lines measure
  // as wide as one.
  Vec2 one = t->Measure("Hola", 0), two = t->Measure("Hola\nHola", 0);
  EXPECT_FLOAT_EQ(two.x, one.x);
  EXPECT_GT(two.y, one.y * 1.5f) << "a second line adds a line's height";

  t->SetText("Hola, mundo");
  const float at32 = t->preferredWidth();
  EXPECT_FLOAT_EQ(at32, t->Measure("Hola, mundo", 0).x);
  t->SetFontSize(64);
  // The slack of 0.1 is there because glyph advances need not scale exactly from one pixel size to
  // another.
  EXPECT_NEAR(t->preferredWidth() / at32, 2.0f, 0.1f) << "twice the size, twice the width";
}

TEST_F(TextTest, WrappingBreaksAtSpacesWithinTheRectWidth) {
  const std::string sentence = "el gato duerme sobre la alfombra roja del salón";
  Text* t = MakeText(sentence, {10, 10, 200, 300});
  const TextLayout& wrapped = t->Layout();
  EXPECT_GT(wrapped.lineWidths.size(), 2u);
  // Half a pixel of tolerance on the 200 wide rectangle; the same margin is used for the 90 wide
  // one below.
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 200.5f);
  // Copied as a number before wrapping is turned off, so the last comparison still has the wrapped
  // height to measure against.
  float wrappedHeight = wrapped.height;
  EXPECT_FLOAT_EQ(t->preferredHeight(), wrappedHeight);

  t->SetWrap(false);
  EXPECT_EQ(t->lineCount(), 1u);
  EXPECT_GT(t->Layout().width, 200) << "without wrapping the line runs past the rectangle";
  EXPECT_LT(t->Layout().height, wrappedHeight);

  // A word longer than the whole width breaks between characters.
  Text* narrow = MakeText("supercalifragilístico", {10, 10, 90, 300});
  EXPECT_GT(narrow->lineCount(), 1u);
  for (float w : narrow->Layout().lineWidths) EXPECT_LE(w, 90.5f);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  const std::string sentence = "Encuentra todos los objetos escondidos en el dibujo";
  // Best fit has to satisfy both sides of the rectangle: the sentence wraps at 240 and the
  // resulting lines must stack within 90.
  Text* t = MakeText(sentence, {10, 10, 240, 90});
  t->SetBestFit(true, 8, 80);
  int size = t->resolvedFontSize();
  EXPECT_LT(size, 80);
  EXPECT_GE(size, 8);
  EXPECT_TRUE(t->Layout().fits);
  EXPECT_LE(t->Layout().height, 90.5f);

  // One size larger would not fit.
  Text* bigger = MakeText(sentence, {10, 10, 240, 90}, size + 1);
  // Best fit is not turned on for this label, so it keeps the size it was given. Overflowing at
  // size + 1 shows that the search did not stop too early.
  EXPECT_GT(bigger->Layout().height, 90.0f);

  // Short text grows to the maximum.
  t->transform().SetSizeDelta({240, 150});
  t->SetText("Sí");
  EXPECT_EQ(t->resolvedFontSize(), 80);
  // Nothing fits: the minimum.
  t->SetText(sentence + " " + sentence + " " + sentence);
  t->transform().SetSizeDelta({40, 10});
  // The minimum is a floor even when the text overflows: three sentences cannot fit in 40 x 10,
  // yet the size stays at 8 and does not shrink further.
  EXPECT_EQ(t->resolvedFontSize(), 8);
}

TEST_F(TextTest, NineAlignmentsPlaceTheBlockInTheRect) {
  struct Case {
    TextAnchor anchor;
    int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
  };
  // Upper left is taken as the reference without setting an alignment first, so this test also
  // relies on it being a new text's default.
  Text* t = MakeText("Hola", {0, 0, 300, 200}, 40);
  const Rect r = t->transform().rect();  // pivot at the bottom-left: (0, 0, 300, 200)
  const Rect upperLeft = QuadBounds(t->Layout());
  // Upper left: at the left edge (give or take the side bearing), just below the top.
  EXPECT_NEAR(upperLeft.x, r.x, 4);
  EXPECT_LE(upperLeft.max().y, r.max().y);
  EXPECT_GT(upperLeft.max().y, r.max().y - 25);
  // Free space is measured from the layout's own width and height, not from the quads, because
  // alignment moves the whole block while the letters may sit slightly inside it.
  const float freeX = r.width - t->Layout().width, freeY = r.height - t->Layout().height;
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.anchor));
    t->SetAlignment(c.anchor);
    Rect b = QuadBounds(t->Layout());
    // Each step right or down moves the block by half the free space.
    EXPECT_NEAR(b.x - upperLeft.x, c.column * freeX * 0.5f, 0.01f);
    // Negative because rows count downwards while y grows upwards: LowerRight is row 2, so it sits
    // the full freeY below the reference, and MiddleLeft half of it.
    EXPECT_NEAR(b.y - upperLeft.y, -c.row * freeY * 0.5f, 0.01f);
    EXPECT_TRUE(r.Contains(b.min()) && r.Contains(b.max()));
  }
}

TEST_F(TextTest, SpanishAccentsRenderTheirOwnGlyphs) {
  const std::string accents = "áéíóúñ¿¡üÁÉÑ";
  Text* t = MakeText(accents, {10, 10, 300, 100}, 40);
  t->SetWrap(false);
  const TextLayout& l = t->Layout();
  // Twelve characters but 24 bytes in UTF-8, so the count also proves that the string is decoded
  // into code points and not read byte by byte.
  ASSERT_EQ(l.quads.size(), 12u);
  ASSERT_FALSE(l.fonts.empty());
  std::vector<std::tuple<float, float, float, float>> uvs;
  for (const auto& q : l.quads) {
    EXPECT_TRUE(l.fonts[0]->HasGlyph(q.codepoint)) << "U+" << std::hex << static_cast<uint32_t>(q.codepoint);
    EXPECT_GT(q.rect.width, 0);
    EXPECT_GT(q.rect.height, 0);
    uvs.emplace_back(q.uv.x, q.uv.y, q.uv.width, q.uv.height);
  }
  // std::unique drops only neighbouring duplicates, so the atlas rectangles are sorted first. If
  // two letters shared a glyph, unique would return an earlier iterator than end().
  std::sort(uvs.begin(), uvs.end());
  EXPECT_EQ(std::unique(uvs.begin(), uvs.end()), uvs.end()) << "every letter has a glyph of its own";

  // An accented capital reaches higher than its plain letter.
  Text* plain = MakeText("E", {10, 10, 300, 100}, 40);
  Text* acute = MakeText("É", {10, 10, 300, 100}, 40);
  EXPECT_GT(QuadBounds(acute->Layout()).max().y, QuadBounds(plain->Layout()).max().y + 3);

  t->SetText("¿Dónde está el pingüino? ¡Aquí!");
  t->SetColor(Color::White());
  DrawFrame(Color::Black(), "text-spanish");
  int lit = 0;
  for (int x = 10; x < 310; ++x) {
    // Counts the pixels brighter than half within the label's 300 x 100 rectangle, against the
    // black background.
    for (int y = 10; y < 110; ++y) lit += Brightness(CanvasPixel(x, y)) > 0.5f;
  }
  EXPECT_GT(lit, 300) << "the glyphs reach the screen";
}

TEST_F(TextTest, RichTextColoursOnlyItsSpanAndCanBeTurnedOff) {
  Text* t = MakeText("ab<color=#ff0000>cd</color><color=#00ff0080>e</color>f");
  t->SetColor(Color(1, 1, 1, 0.5f));
  const TextLayout& l = t->Layout();
  ASSERT_EQ(l.quads.size(), 6u);
  const Mesh& m = t->GetMesh();
  ASSERT_EQ(m.vertices.size(), 24u);
  // Quads are emitted in layout order within the one atlas page.
  const Color want[] = {Color(1, 1, 1, 0.5f),
                        Color(1, 1, 1, 0.5f),
                        Color(1, 0, 0, 0.5f),
                        Color(1, 0, 0, 0.5f),
                        Color(0, 1, 0, 128 / 255.0f * 0.5f),
                        Color(1, 1, 1, 0.5f)};
  for (size_t q = 0; q < 6; ++q) {
    for (size_t v = 0; v < 4; ++v) {
      const Color& c = m.vertices[q * 4 + v].color;
      EXPECT_NEAR(c.r, want[q].r, 1e-3f) << "quad " << q;
      EXPECT_NEAR(c.g, want[q].g, 1e-3f) << "quad " << q;
      EXPECT_NEAR(c.a, want[q].a, 1e-3f) << "quad " << q;
    }
  }
  t->SetRichText(false);
  // The string is plain ASCII, so its byte count equals its character count: 54 quads with the
  // tags shown, against 6 with them parsed.
  EXPECT_EQ(t->Layout().quads.size(),
            std::string("ab<color=#ff0000>cd</color><color=#00ff0080>e</color>f").size())
      << "tags shown as they are";
}

TEST_F(TextTest, BoldAndSizeTagsChangeTheFace) {
  Text* t = MakeText("a<b>a</b><size=64>a</size><i>a</i>");
  const TextLayout& l = t->Layout();
  ASSERT_EQ(l.quads.size(), 4u);
  ASSERT_GE(l.fonts.size(), 4u);
  // Quads follow the text, so index 2 is the letter inside <size=64> and index 0 the plain one at
  // 32. The factor is 1.6 and not 2 to leave room for rounding to whole pixels.
  EXPECT_GT(l.quads[2].rect.height, l.quads[0].rect.height * 1.6f) << "<size=64> doubles the letter";
  // A layout lists one font for each style and size it uses. The faces are searched for and not
  // compared by position, so their order in the list is free to change.
  std::vector<std::pair<FontStyle, int>> faces;
  for (const auto& f : l.fonts) faces.emplace_back(f->style(), f->pixelSize());
  EXPECT_NE(std::find(faces.begin(), faces.end(), std::make_pair(FontStyle::Bold, 32)), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), std::make_pair(FontStyle::Italic, 32)), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), std::make_pair(FontStyle::Normal, 64)), faces.end());
}

struct SpanCase {
  const char* input;
  std::vector<TextSpan> spans;
};

TEST(RichTextTest, ParsesTheSubsetAndShowsEverythingElseLiterally) {
  const Color red(1, 0, 0), halfGreen = Color::FromBytes(0, 255, 0, 0x80);
  // A span is written as text, bold, italic, colour, size, with the omitted ones left at their
  // defaults. Rejected tags join the text around them, so "<u>x</u>" is expected as one span and
  // not three.
  const SpanCase cases[] = {
      {"plain", {{"plain"}}},
      {"a<b>b</b>c", {{"a"}, {"b", true}, {"c"}}},
      {"<b><i>x</i></b>", {{"x", true, true}}},
      {"<color=#ff0000>r</color>", {{"r", false, false, red}}},
      {"<color=#00ff0080>g</color>", {{"g", false, false, halfGreen}}},
      {"<size=20>s</size>", {{"s", false, false, std::nullopt, 20}}},
      {"<u>x</u>", {{"<u>x</u>"}}},                            // unknown tag
      {"<b>open", {{"<b>open"}}},                              // never closed
      {"<b><i>x</b></i>", {{"<b>"}, {"x</b>", false, true}}},  // closed out of order
      {"a < b > c", {{"a < b > c"}}},
      {"<color=red>x</color>", {{"<color=red>x</color>"}}},  // only #rrggbb and #rrggbbaa
      {"<size=0>x</size>", {{"<size=0>x</size>"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::vector<TextSpan> got = ParseRichText(c.input);
    // Stops before the loop when the counts differ, since the loop indexes both lists with the
    // same i.
    ASSERT_EQ(got.size(), c.spans.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.spans[i].text);
      EXPECT_TRUE(got[i].SameStyle(c.spans[i])) << "span " << i;
    }
  }
}

TEST_F(TextTest, GlyphsAreRasterizedOnceAndLayoutsAreCached) {
  Text* t = MakeText("Sprigwells, ¡hola!");
  t->GetMesh();
  // Both labels use the same family, style and size, so this one font's counters cover the glyphs
  // of either.
  std::shared_ptr<Font> font = t->Layout().fonts.at(0);
  const size_t glyphs = font->rasterizedCount();
  const uint64_t atlas = font->atlasVersion();
  const uint64_t pageVersion = font->pages().at(0)->version();

  // The same text in another label takes every glyph from the atlas.
  Text* again = MakeText("Sprigwells, ¡hola!", {20, 20, 300, 300});
  again->GetMesh();
  EXPECT_EQ(font->rasterizedCount(), glyphs);
  EXPECT_EQ(font->atlasVersion(), atlas);
  EXPECT_EQ(font->pages().at(0)->version(), pageVersion) << "the page is not uploaded again";

  // New letters are added; going back to the old text adds nothing.
  t->SetText("otra cosa");
  t->GetMesh();
  const size_t afterOther = font->rasterizedCount();
  // The other letters of "otra cosa" (o, r, a, s) and the space already occur in "Sprigwells,
  // ¡hola!", which leaves two to rasterize.
  EXPECT_EQ(afterOther, glyphs + 2) << "'t' and 'c' are new";
  t->SetText("Sprigwells, ¡hola!");
  t->GetMesh();
  EXPECT_EQ(font->rasterizedCount(), afterOther);

  // Frames, colour changes and fades reuse the layout.
  const size_t builds = again->layoutBuilds();
  for (int i = 0; i < 5; ++i) {
    // Alpha falls by 0.1 a frame from 1.0, so the fifth and last pass leaves the 0.6 checked
    // below. The colour must reach the mesh without a new layout.
    again->SetColor(Color(1, 0, 0, 1.0f - 0.1f * static_cast<float>(i)));
    Engine::Get().Step();
    DrawFrame();
  }
  EXPECT_EQ(again->layoutBuilds(), builds);
  EXPECT_NEAR(again->GetMesh().vertices.at(0).color.a, 0.6f, 1e-4f) << "the fade reached the vertices";
  // A new rectangle width lays it out again.
  again->transform().SetSizeDelta({150, 300});
  again->GetMesh();
  EXPECT_EQ(again->layoutBuilds(), builds + 1);
}

// A page fills with glyphs from the top, and only its rows in use go to the driver: every glyph
// (with the padding that linear filtering reads around it) lies inside them.
TEST_F(TextTest, AGlyphPageUploadsOnlyTheRowsItsGlyphsUse) {
  struct Case {
    std::string text;
    int size;
  };
  std::string manyLetters;  // more than one page of 20-pixel glyphs: the full page is all in use
  for (char32_t cp = U'A'; cp <= U'z'; ++cp) AppendUtf8(manyLetters, cp);
  for (char32_t cp = 0xC0; cp < 0x180; ++cp) AppendUtf8(manyLetters, cp);
  const Case cases[] = {{"ab", 20},
                        {"Sprigwells, ¡hola! Encuentra todos los objetos", 40},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 64},
                        {manyLetters, 20}};
  bool sawFullPage = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fonts::Shared().Clear();
    Text* t = MakeText(c.text, {10, 10, 4000, 300}, c.size);
    const TextLayout& l = t->Layout();
    std::shared_ptr<Font> font = l.fonts.at(0);
    const auto& pages = font->pages();
    ASSERT_FALSE(pages.empty());
    int lowest = 0;  // the lowest row a glyph of the last page reaches, its padding included
    for (const TextLayout::Quad& q : l.quads) {
      const Glyph& g = font->Rasterized(q.codepoint);
      if (g.page + 1 == static_cast<int>(pages.size()))
        lowest = std::max(lowest, g.atlas.y + g.atlas.height + 1);
    }
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
      EXPECT_EQ(pages[p]->rowsInUse(), pages[p]->height());
      sawFullPage = true;
    }
    EXPECT_GE(pages.back()->rowsInUse(), lowest);
    EXPECT_LT(pages.back()->rowsInUse(), pages.back()->height()) << "the rows below the glyphs stay out";
  }
  EXPECT_TRUE(sawFullPage);
}

TEST_F(TextTest, FontSizesNoTextHoldsAreLetGoWithTheirPages) {
  Text* kept = MakeText("kept", {10, 10, 300, 300}, 32);
  Text* gone = MakeText("gone", {10, 10, 300, 300}, 48);
  kept->GetMesh();
  gone->GetMesh();
  std::shared_ptr<Font> keptFont = kept->Layout().fonts.at(0);
  // Held weakly so that the test does not keep the page alive itself; with a shared_ptr here it
  // could not expire.
  std::weak_ptr<Texture> gonePage = gone->Layout().fonts.at(0)->pages().at(0);
  ASSERT_EQ(Fonts::Shared().loadedCount(), 2u);

  EXPECT_EQ(Fonts::Shared().ReleaseUnused(), 0u) << "both sizes are still on screen";
  Object::Destroy(gone->object());
  // The step lets the destroyed label go before the cache is asked again what is unused.
  Engine::Get().Step();
  EXPECT_EQ(Fonts::Shared().ReleaseUnused(), 1u);
  EXPECT_TRUE(gonePage.expired()) << "the glyph page went with its font";
  EXPECT_EQ(Fonts::Shared().loadedCount(), 1u);
  // Asking for the size still in use returns the very same font object, so releasing the other one
  // did not reload it.
  EXPECT_EQ(*Fonts::Shared().Get(Fonts::kDefaultFamily, FontStyle::Normal, 32), keptFont);

  // A text that asks for the size again gets a new face and draws its glyphs.
  Text* again = MakeText("gone", {10, 10, 300, 300}, 48);
  EXPECT_FALSE(again->GetMesh().vertices.empty());
  EXPECT_EQ(Fonts::Shared().loadedCount(), 2u);
}

// Best fit measures a text at several sizes once; the same inputs ask for the size chosen then
// (a start remembers its last start's choices): the very size the bisection gives, with only that
// size's face opened. Any input that changes the fitting is another question.
TEST_F(TextTest, ABestFitTextIsFittedOnceAndTheRememberedSizeIsTheOneFittingGives) {
  const std::string sentence = "Encuentra todos los objetos escondidos en el dibujo";
  struct Case {
    const char* name;
    std::string text;
    Rect rect;
    int minSize, maxSize;
    bool wrap;
  };
  const Case cases[] = {
      {"a sentence wrapped in a small box", sentence, {10, 10, 240, 90}, 8, 80, true},
      {"a short word grows to the largest", "Sí", {10, 10, 240, 150}, 8, 80, true},
      {"nothing fits: the smallest", sentence + " " + sentence, {10, 10, 40, 10}, 8, 80, true},
      {"one line, not wrapped", "Puzzles of the season", {10, 10, 300, 60}, 10, 60, false},
      {"rich text with a size of its own", "<size=40>Más</size> juegos", {10, 10, 200, 80}, 10, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fitted = [&](Rect r) {
      Text* t = MakeText(c.text, r, 30);
      t->SetWrap(c.wrap);
      t->SetBestFit(true, c.minSize, c.maxSize);
      return t->resolvedFontSize();
    };
    Fonts::Shared().Clear();
    const int measured = fitted(c.rect);
    const auto fits = Fonts::Shared().Fits();
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].second, measured);

    Fonts::Shared().Clear();
    Fonts::Shared().RememberFit(fits[0].first, fits[0].second, false);
    EXPECT_TRUE(Fonts::Shared().Fits().empty()) << "remembered, not yet asked for in this run";
    EXPECT_EQ(fitted({c.rect.x + 100, c.rect.y + 50, c.rect.width, c.rect.height}), measured);
    EXPECT_LE(Fonts::Shared().loadedCount(), 2u) << "only the chosen size (and a tag's) opened";
    EXPECT_EQ(Fonts::Shared().Fits().size(), 1u) << "asked for in this run";

    // Another box is another question, answered by fitting again.
    const Rect taller{c.rect.x, c.rect.y, c.rect.width, c.rect.height + 40};
    Fonts::Shared().Clear();
    const int fresh = fitted(taller);
    Fonts::Shared().Clear();
    Fonts::Shared().RememberFit(fits[0].first, fits[0].second, false);
    EXPECT_EQ(fitted(taller), fresh);
  }
}

// A start warms its fonts on a thread of its own with what the last start's texts used: the same
// texts then lay out exactly as before (sizes, quads, their places in the glyph pages) without
// opening a face or rasterizing a glyph of their own.
TEST_F(TextTest, FontsWarmedFromADescriptionLayTheSameTextsOutWithNothingLeftToRasterize) {
  struct Shown {
    std::string text;
    Rect rect;
    FontStyle style;
    bool bestFit;
  };
  const Shown shown[] = {
      {"Encuentra todos los objetos escondidos", {10, 10, 240, 90}, FontStyle::Normal, true},
      {"<b>Más</b> juegos", {10, 10, 300, 60}, FontStyle::Normal, false},
      {"Puzzles of the month", {10, 10, 200, 50}, FontStyle::Bold, true},
  };
  auto layOut = [&] {
    std::vector<TextLayout> layouts;
    for (const Shown& s : shown) {
      Text* t = MakeText(s.text, s.rect, 28);
      t->SetFontStyle(s.style);
      if (s.bestFit) t->SetBestFit(true, 10, 60);
      layouts.push_back(t->Layout());
    }
    return layouts;
  };
  const std::vector<TextLayout> before = layOut();
  const std::vector<FontWarmup> described = Fonts::Shared().Describe();
  const auto fits = Fonts::Shared().Fits();
  EXPECT_EQ(fits.size(), 2u) << "the two best-fit texts";
  for (const FontWarmup& w : described)
    EXPECT_TRUE(w.pixelSize == 28 || w.pixelSize == before[0].fontSize || w.pixelSize == before[2].fontSize)
        << w.pixelSize << ": only the sizes texts hold, not those best fit only measured";

  Fonts::Shared().Clear();
  for (const auto& [fit, size] : fits) Fonts::Shared().RememberFit(fit, size, false);
  std::thread([&] { Fonts::Shared().Warm(described); }).join();
  EXPECT_EQ(Fonts::Shared().loadedCount(), described.size());
  std::vector<size_t> rasterized;
  for (const FontWarmup& w : described)
    rasterized.push_back((*Fonts::Shared().Get(w.family, w.style, w.pixelSize))->rasterizedCount());

  const std::vector<TextLayout> after = layOut();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(shown[i].text);
    EXPECT_EQ(after[i].fontSize, before[i].fontSize);
    ASSERT_EQ(after[i].quads.size(), before[i].quads.size());
    for (size_t q = 0; q < after[i].quads.size(); ++q) {
      EXPECT_EQ(after[i].quads[q].rect, before[i].quads[q].rect);
      EXPECT_EQ(after[i].quads[q].uv, before[i].quads[q].uv);
    }
  }
  EXPECT_EQ(Fonts::Shared().loadedCount(), described.size()) << "no other size was opened";
  EXPECT_EQ(Fonts::Shared().Describe(), described);
  for (size_t i = 0; i < described.size(); ++i) {
    const FontWarmup& w = described[i];
    EXPECT_EQ((*Fonts::Shared().Get(w.family, w.style, w.pixelSize))->rasterizedCount(), rasterized[i])
        << w.pixelSize;
  }

  // A description of faces that cannot be had passes them over (a family falls back to Andika).
  Fonts::Shared().Clear();
  Fonts::Shared().Warm({{"No Such Family", FontStyle::Normal, 20, U"ab", U"a"},
                        {"../../etc/passwd", FontStyle::Bold, 20, U"x", U""}});
  EXPECT_EQ(Fonts::Shared().loadedCount(), 2u);
}

}  // namespace
}  // namespace sw
