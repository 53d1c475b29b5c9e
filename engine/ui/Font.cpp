/*
 * Turns font files and characters into measured glyphs and packs their pixels into texture pages.
 * Fonts::Get finds a file, opens it with SDL2_ttf and caches the Font by family, style and size;
 * Metrics then measures a character without drawing it, and Rasterized draws it into a page.
 * Rasterized changes the page's pixels in memory and marks the page dirty, so Flush has to follow
 * before the texture is reported as changed. Describe lists the glyphs of fonts in use in the form
 * that Warm takes to load them ahead of need. The UTF-8 helpers convert between byte strings and
 * code points.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <span>
#include <tuple>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/core/Log.h"

namespace sw {
namespace {

constexpr const char* kSystemFontRoot = "/usr/share/fonts/truetype";
// Total spare pixels per glyph in both directions. Place puts half of it before the glyph, so
// neighbours on a page stay 2 pixels apart and filtering at an edge does not pick up the next
// glyph.
constexpr int kPadding = 2;

// These strings are part of the font file names FindFile looks for, as well as of cache keys and
// page names, so changing one changes which files are found.
const char* StyleSuffix(FontStyle style) {
  switch (style) {
    case FontStyle::Normal:
      return "Regular";
    case FontStyle::Bold:
      return "Bold";
    case FontStyle::Italic:
      return "Italic";
    case FontStyle::BoldItalic:
      return "BoldItalic";
  }
  // Reached only by a value outside the enumerators.
  return "Regular";
}

// Family names come from code and content; only plain names become file names.
bool IsPlainFamilyName(std::string_view name) {
  // Dots and slashes fail the test below, so a name such as "../x" cannot lead the path out of the
  // font folders; FindFile then tries the default family alone.
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
  });
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  // Opening a directory as a stream can succeed on some systems, so the kind of file is checked
  // first.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // The stream was opened at its end (ios::ate), so the position is the file's size. An empty file
  // counts as a failure.
  std::streamoff size = in.tellg();
  if (size <= 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)));
}

}  // namespace

const char* ToString(FontStyle style) {
  return StyleSuffix(style);
}

// The lead byte carries the length and the top bits, and each following byte six more: U+20AC
// becomes E2 82 AC. The code point is not checked here; surrogates or values past 0x10FFFF would
// be encoded as they are.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string MaskedText(std::string_view text, char32_t mask) {
  std::string out;
  // Counts code points, not bytes, so a two-byte letter gives one mask character. A malformed byte
  // decodes to U+FFFD and is masked as a character too.
  const size_t n = DecodeUtf8(text).size();
  for (size_t i = 0; i < n; ++i) AppendUtf8(out, mask);
  return out;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point uses up at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    size_t extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!ok) {
      out += U'\uFFFD';
      // Skips the lead byte alone, so the bytes after it are decoded afresh: E2 41 gives U+FFFD
      // and then "A", and the letter is not lost.
      ++i;
      continue;
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of following bytes. C0 80 decodes to 0, below the 0x80 a two-byte form
    // must reach, so the pair becomes a single U+FFFD.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
    out += cp;
    i += extra + 1;
  }
  return out;
}

// ---------------------------------------------------------------- Font

// A font file as SDL2_ttf reads it, shared by every size of the face. Mapped rather than read
// where the system can: only the tables and glyphs FreeType touches take memory, as pages of
// the file the system may drop and read again (a face is over half a megabyte, a child's
// texts use a few dozen of its glyphs).
struct FontFile {
  std::string path;
  // Views either the mapping or `copy`, so it is valid only as long as this object lives.
  std::span<const uint8_t> bytes;
  std::vector<uint8_t> copy;  // when not mapped
  void* mapped = nullptr;
  size_t mappedSize = 0;

  FontFile() = default;
  // A copy would unmap the same pages twice and leave `bytes` pointing into the other object.
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() {
#if !defined(__EMSCRIPTEN__)
    if (mapped) munmap(mapped, mappedSize);
#endif
  }

  bool Open(const std::string& file) {
    path = file;
#if !defined(__EMSCRIPTEN__)
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      void* at = MAP_FAILED;
      // Mapping zero bytes is an error, so an empty file goes on to ReadFile, which refuses it as
      // well.
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      // A mapping outlives its descriptor, so the file need not stay open.
      close(fd);
      if (at != MAP_FAILED) {
        mapped = at;
        mappedSize = static_cast<size_t>(st.st_size);
        bytes = {static_cast<const uint8_t*>(at), mappedSize};
        return true;
      }
    }
#endif
    // Taken when the file could not be opened or mapped, and the sole way on Emscripten.
    if (!ReadFile(file, copy)) return false;
    bytes = copy;
    return true;
  }
};

struct Font::Impl {
  TTF_Font* ttf = nullptr;
  std::shared_ptr<FontFile> file;  // the bytes SDL2_ttf reads from
  // The destructor body runs before the members are destroyed, so the face is closed while `file`
  // still holds the bytes it reads from.
  ~Impl() {
    if (ttf) TTF_CloseFont(ttf);
  }
};

Font::~Font() = default;

bool Font::HasGlyph(char32_t codepoint) const {
  return impl_ && impl_->ttf && TTF_GlyphIsProvided32(impl_->ttf, codepoint) != 0;
}

char32_t Font::Resolve(char32_t codepoint) const {
  if (HasGlyph(codepoint)) return codepoint;
  if (HasGlyph(U'\uFFFD')) return U'\uFFFD';
  return U'?';
}

// Caches under the requested code point even when Resolve substitutes another, so a missing
// character is looked up once. If measuring fails, the default Glyph is cached. Heights are
// relative to the baseline: maxy 10 and miny -3 give top 10 and height 13.
const Glyph& Font::Metrics(char32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  char32_t cp = Resolve(codepoint);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (impl_ && impl_->ttf && TTF_GlyphMetrics32(impl_->ttf, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = static_cast<float>(advance);
    g.left = static_cast<float>(minx);
    g.top = static_cast<float>(maxy);
    g.width = maxx - minx;
    g.height = maxy - miny;
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

// Both characters go through Resolve so the pair matches the shapes that are drawn. A `previous`
// of 0 means there is no character before this one.
float Font::Kerning(char32_t previous, char32_t codepoint) {
  if (!impl_ || !impl_->ttf || previous == 0) return 0;
  return static_cast<float>(
      TTF_GetFontKerningSizeGlyphs32(impl_->ttf, Resolve(previous), Resolve(codepoint)));
}

// Packs glyphs left to right on shelves as tall as their tallest glyph. With 256-pixel pages, a
// 30x40 glyph takes 32x42, and its pixels start one pixel in from the shelf's corner. Returns
// false, leaving the pages alone, when the glyph with its padding exceeds a whole page.
bool Font::Place(int w, int h, int* page, int* x, int* y) {
  if (w + kPadding > pageSize_ || h + kPadding > pageSize_) return false;
  if (pages_.empty() || shelfX_ + w + kPadding > pageSize_) {
    // Next shelf.
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // Also true when a glyph is too tall for what is left below the current shelf, even if the shelf
  // has room across. Earlier pages are not returned to.
  if (pages_.empty() || shelfY_ + h + kPadding > pageSize_) {
    std::vector<uint8_t> coverage(static_cast<size_t>(pageSize_) * pageSize_, 0);
    std::string name = "font:" + family_ + "-" + StyleSuffix(style_) + "@" + std::to_string(pixelSize_) +
                       "#" + std::to_string(pages_.size());
    // The page's texture holds its only copy of the glyphs: they are written into it in place.
    pages_.push_back(Texture::FromCoverage(std::move(name), pageSize_, pageSize_, std::move(coverage)));
    pageDirty_.push_back(false);
    shelfX_ = 0;
    shelfY_ = 0;
    shelfHeight_ = 0;
  }
  *page = static_cast<int>(pages_.size()) - 1;
  *x = shelfX_ + kPadding / 2;
  *y = shelfY_ + kPadding / 2;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + kPadding);
  return true;
}

const Glyph& Font::Rasterized(char32_t codepoint) {
  // Fills in the advance and the fallback box first; the drawing below replaces the box but not
  // the advance.
  Metrics(codepoint);
  Glyph& g = glyphs_[codepoint];
  if (g.rasterized) return g;
  // Set before anything can fail, so a glyph that cannot be drawn is not tried again on every
  // call.
  g.rasterized = true;
  ++rasterizedCount_;
  // Keeps the order of drawing, which Describe passes on so that Warm packs the glyphs in the same
  // sequence.
  rasterizedOrder_ += codepoint;
  if (!impl_ || !impl_->ttf) return g;
  char32_t cp = Resolve(codepoint);
  // The glyph alone, as SDL2_ttf lays out a one-character line: the pen starts
  // at `originX` and the baseline sits `ascent` rows below the top.
  std::string utf8;
  AppendUtf8(utf8, cp);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(impl_->ttf, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  // RGBA32 puts alpha in the fourth byte on any byte order, which alphaAt relies on. Rows are
  // stepped by pitch because they may be wider than the pixels.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_GlyphMetrics32(impl_->ttf, cp, &minx, &maxx, &miny, &maxy, &advance);
  // A glyph reaching left of the pen shifts the pen right in the image. With minx -3 the pen is at
  // column 3, so ink starting at column 0 gets left = -3.
  const int originX = std::max(0, -minx);
  const int baselineRow = TTF_FontAscent(impl_->ttf);
  SDL_LockSurface(s);
  const auto* pixels = static_cast<const uint8_t*>(s->pixels);
  auto alphaAt = [&](int x, int y) {
    return pixels[static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4 + 3];
  };
  // Starts as an inverted box, so an image without ink keeps x1 below x0.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (alphaAt(x, y) == 0) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 >= x0 && y1 >= y0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int page = 0, ax = 0, ay = 0;
    std::vector<uint8_t>* pagePixels = nullptr;
    if (Place(w, h, &page, &ax, &ay)) pagePixels = &pages_[static_cast<size_t>(page)]->mutablePixels();
    // The page must hold one coverage byte per pixel for the index below to be right; otherwise
    // the glyph keeps its measured box and no page is written.
    if (pagePixels && pagePixels->size() == static_cast<size_t>(pageSize_) * pageSize_) {
      std::vector<uint8_t>& dst = *pagePixels;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          dst[static_cast<size_t>(ay + y) * pageSize_ + ax + x] = alphaAt(x0 + x, y0 + y);
        }
      }
      pageDirty_[static_cast<size_t>(page)] = true;
      g.page = page;
      g.atlas = {ax, ay, w, h};
      g.width = w;
      g.height = h;
      g.left = static_cast<float>(x0 - originX);
      // Rows count down while top counts up from the baseline: an ascent of 20 with ink from row 6
      // gives 14.
      g.top = static_cast<float>(baselineRow - y0);
      ++atlasVersion_;
    }
  } else {
    // Blank characters such as a space take no room on a page and keep their advance.
    g.width = 0;
    g.height = 0;
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return g;
}

// Call after a batch of Rasterized calls: a page that took many glyphs is marked changed once.
void Font::Flush() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (!pageDirty_[i]) continue;
    // Earlier pages are full; the last one holds its shelves so far, padding included.
    pages_[i]->SetRowsInUse(i + 1 < pages_.size() ? pageSize_ : shelfY_ + shelfHeight_);
    pages_[i]->MarkChanged();
    pageDirty_[i] = false;
  }
}

// ---------------------------------------------------------------- Fonts

Fonts& Fonts::Shared() {
  static Fonts fonts;
  return fonts;
}

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

// Cached files, fonts and fitted sizes all depend on the folder, so a change drops them. Fonts
// still held by a text live on through their shared pointers, but Get makes new ones.
void Fonts::SetFolder(std::string folder) {
  if (folder == folder_) return;
  folder_ = std::move(folder);
  Clear();
}

void Fonts::Clear() {
  fonts_.clear();
  files_.clear();
  fits_.clear();
}

// A lookup that hits also marks the fit as used, which is what makes Fits report it.
std::optional<int> Fonts::FittedSize(const BestFit& fit) {
  auto it = fits_.find(fit);
  if (it == fits_.end()) return std::nullopt;
  it->second.used = true;
  return it->second.size;
}

void Fonts::RememberFit(const BestFit& fit, int size, bool used) {
  // Once the table is full, new fits are dropped, while known ones can still be updated.
  if (fits_.size() < kMaxFits || fits_.count(fit) > 0) fits_[fit] = {size, used};
}

std::vector<std::pair<BestFit, int>> Fonts::Fits() const {
  std::vector<std::pair<BestFit, int>> out;
  for (const auto& [fit, fitted] : fits_) {
    if (fitted.used) out.emplace_back(fit, fitted.size);
  }
  return out;
}

size_t Fonts::ReleaseUnused() {
  // A count of 1 means the cache is the sole owner. The font files stay cached.
  return std::erase_if(fonts_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::vector<FontWarmup> Fonts::Describe() const {
  std::vector<FontWarmup> out;
  out.reserve(fonts_.size());
  for (const auto& [key, font] : fonts_) {
    if (font.use_count() == 1) continue;  // no text holds it
    FontWarmup w{font->family(), font->style(), font->pixelSize(), {}, font->rasterizedOrder_};
    for (const auto& [cp, glyph] : font->glyphs_) w.metrics += cp;
    std::sort(w.metrics.begin(), w.metrics.end());
    out.push_back(std::move(w));
  }
  // Sorted so the result does not depend on the order of the cache.
  std::sort(out.begin(), out.end(), [](const FontWarmup& a, const FontWarmup& b) {
    return std::tie(a.family, a.style, a.pixelSize) < std::tie(b.family, b.style, b.pixelSize);
  });
  return out;
}

// Measuring and drawing count separately towards the limit, so a character in both lists costs
// two. Passing the limit leaves the counter above it, which ends the outer loop too. Warmed fonts
// are held by the cache alone until a text takes them, so ReleaseUnused would drop them.
void Fonts::Warm(const std::vector<FontWarmup>& fonts) {
  size_t glyphs = 0;
  for (size_t i = 0; i < fonts.size() && i < kMaxWarmFonts && glyphs < kMaxWarmGlyphs; ++i) {
    const FontWarmup& w = fonts[i];
    auto font = Get(w.family, w.style, w.pixelSize);
    if (!font) continue;
    for (char32_t cp : w.metrics) {
      if (++glyphs > kMaxWarmGlyphs) break;
      (*font)->Metrics(cp);
    }
    for (char32_t cp : w.rasterized) {
      if (++glyphs > kMaxWarmGlyphs) break;
      (*font)->Rasterized(cp);
    }
    (*font)->Flush();
  }
}

std::shared_ptr<FontFile> Fonts::FindFile(const std::string& family, FontStyle style, bool* synthetic) {
  struct Attempt {
    std::string family;
    FontStyle style;
    bool synthetic;
  };
  // A real file in the wanted style comes before a synthesized one, even from the default family.
  // For "Foo" in bold the order is Foo-Bold, default Bold, Foo-Regular, default Regular, the last
  // two with the style added by SDL2_ttf.
  std::vector<Attempt> attempts;
  const std::string fallback = kDefaultFamily;
  const bool plain = IsPlainFamilyName(family);
  if (plain) attempts.push_back({family, style, false});
  if (family != fallback) attempts.push_back({fallback, style, false});
  if (style != FontStyle::Normal) {
    if (plain) attempts.push_back({family, FontStyle::Normal, true});
    if (family != fallback) attempts.push_back({fallback, FontStyle::Normal, true});
  }
  for (const Attempt& a : attempts) {
    std::vector<std::string> paths;
    const std::string file = a.family + "-" + StyleSuffix(a.style) + ".ttf";
    if (!folder_.empty()) {
      paths.push_back(folder_ + "/" + file);
      if (a.style == FontStyle::Normal) paths.push_back(folder_ + "/" + a.family + ".ttf");
    }
    paths.push_back(std::string(kSystemFontRoot) + "/" + Lower(a.family) + "/" + file);
    for (const std::string& path : paths) {
      // Keyed by path, so sizes and family names that end at the same file share one set of bytes.
      if (auto it = files_.find(path); it != files_.end()) {
        *synthetic = a.synthetic;
        return it->second;
      }
      auto face = std::make_shared<FontFile>();
      if (!face->Open(path)) continue;
      files_[path] = face;
      *synthetic = a.synthetic;
      return face;
    }
  }
  return nullptr;
}

Result<std::shared_ptr<Font>> Fonts::Get(std::string_view familyName, FontStyle style, int pixelSize) {
  // Clamped before the key is built, so sizes 0 and 1 share one font.
  pixelSize = std::clamp(pixelSize, 1, 512);
  std::string family(familyName.empty() ? std::string_view(kDefaultFamily) : familyName);
  std::string key = family + "/" + StyleSuffix(style) + "/" + std::to_string(pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

  if (!TTF_WasInit() && TTF_Init() != 0)
    return MakeError(std::string("fonts cannot start: ") + TTF_GetError());
  bool synthetic = false;
  std::shared_ptr<FontFile> file = FindFile(family, style, &synthetic);
  if (!file) return MakeError("no font file for '" + family + "' (" + StyleSuffix(style) + ")");
  // SDL reads this memory in place without copying it, so the FontFile has to outlive the face;
  // Impl holds it for that.
  SDL_RWops* rw = SDL_RWFromConstMem(file->bytes.data(), static_cast<int>(file->bytes.size()));
  // The 1 makes SDL2_ttf close `rw` itself, on failure too.
  TTF_Font* ttf = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!ttf) return MakeError("font '" + file->path + "' cannot be opened: " + TTF_GetError());
  if (synthetic) {
    int s = TTF_STYLE_NORMAL;
    if (style == FontStyle::Bold || style == FontStyle::BoldItalic) s |= TTF_STYLE_BOLD;
    if (style == FontStyle::Italic || style == FontStyle::BoldItalic) s |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(ttf, s);
  }
  TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);

  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Font::Impl>();
  font->impl_->ttf = ttf;
  font->impl_->file = file;
  font->family_ = family;
  font->style_ = style;
  font->pixelSize_ = pixelSize;
  font->ascent_ = static_cast<float>(TTF_FontAscent(ttf));
  font->descent_ = static_cast<float>(TTF_FontDescent(ttf));
  font->lineSkip_ = static_cast<float>(TTF_FontLineSkip(ttf));
  // A page holds about six rows of six glyphs or more (a tray's or a title's letters); a text
  // that needs more glyphs opens another page. Larger pages stood mostly empty.
  font->pageSize_ = 256;
  while (font->pageSize_ < 2048 && font->pageSize_ < pixelSize * 6) font->pageSize_ *= 2;
  // By now size 40 has kept 256-pixel pages (240 needed), size 100 has doubled to 1024 and size
  // 512 has stopped at 2048. The key holds the requested family, so a fallback is found again
  // under the name asked for.
  fonts_[key] = font;
  return font;
}

}  // namespace sw
