#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/assets/SdlImage.h"
#include "engine/core/Log.h"
#include "engine/render/Coverage.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace sw {
namespace {

// Under the address sanitizer: keeps every library loaded so far (the GL
// drivers that SDL opens) in memory until exit, so that the leak checker can
// name them and our suppressions of the graphics stack apply.
void PinLoadedLibraries() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

// Never destroyed: textures released during exit still look here.
std::set<RenderDevice*>& LiveDevices() {
  static auto* devices = new std::set<RenderDevice*>();
  return *devices;
}

SDL_BlendMode ToSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Alpha:
      return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
      return SDL_BLENDMODE_MOD;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

struct RenderDevice::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Options options;
  std::string name;
  bool software = false;
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int w = 0, h = 0;
    bool opaque = false;  // every texel at full alpha
    // The texture's height over the rows the driver holds (a page of glyphs holds its top rows
    // alone); a power of two, by which the draws' texture coordinates scale exactly.
    float vScale = 1;
    bool wholeRows = false;  // a draw reached below the rows in use: the page goes up whole
  };
  std::unordered_map<uint64_t, Cached> textures;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<const Texture*> toDecode;
  std::vector<const Texture*> toUpload;
  std::vector<const Texture*> toStream;
  // Headless after a resize: the offscreen surface keeps the size it was made
  // with, so the game draws into a texture of its new size instead.
  SDL_Texture* target = nullptr;
  size_t unblended = 0;
  // The frame's draws: each command's texture and blending, and the parts of it that show.
  std::vector<SDL_Texture*> drawTextures;
  std::vector<BlendMode> blends;
  std::vector<DrawPart> parts;
  std::vector<uint8_t> rescaled;  // the frame's vertices whose texture coordinates were scaled
  bool measureFill = false;
  RenderDevice::Fill fill;

  // Headless OpenGL presents into an offscreen buffer that never waits for a
  // display, so Mesa would queue frame after frame (and their memory) faster
  // than it draws them. A fence per present keeps at most one frame in
  // flight, as a window's swap chain does.
  PFNGLFENCESYNCPROC fenceSync = nullptr;
  PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
  PFNGLDELETESYNCPROC deleteSync = nullptr;
  GLsync inFlight = nullptr;

  void ThrottlePresent() {
    if (!fenceSync) return;
    if (inFlight) {
      clientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
      deleteSync(inFlight);
    }
    inFlight = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }

  // Whether every pixel of RGBA8 rows is at full alpha (drawn without blending then).
  static bool AllOpaque(std::span<const uint8_t> rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i] != 255) return false;
    return true;
  }

  // The driver texture of t's width and `rows` of its rows in c, made (or made again) when needed;
  // null when it cannot be.
  SDL_Texture* Prepare(Cached& c, const Texture& t, int rows) {
    if (c.texture && (c.w != t.width() || c.h != rows)) {
      SDL_DestroyTexture(c.texture);
      c.texture = nullptr;
    }
    if (!c.texture) {
      c.texture =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), rows);
      if (!c.texture) {
        Log::Error("brask error: texture '{}' ({}x{}) cannot be created: {}", t.name(), t.width(), rows,
                   SDL_GetError());
        return nullptr;
      }
      c.w = t.width();
      c.h = rows;
      SDL_SetTextureScaleMode(c.texture, t.linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return c.texture;
  }

  // A picture decoding strip by strip: the rows decoded so far go up into its texture, made with
  // the first of them (with `wait`, all the rest); the texture once every row is up.
  SDL_Texture* Stream(const Texture& t, bool wait) {
    auto found = textures.find(t.id());
    Cached* c = found == textures.end() ? nullptr : &found->second;
    bool unmade = false;
    const auto state = t.TakeStreamed(
        [&](int firstRow, int rows, std::span<const uint8_t> rgba) {
          if (unmade) return;
          if (!c) {
            c = &textures[t.id()];
            c->opaque = true;  // until a row shows otherwise
          }
          SDL_Texture* texture = Prepare(*c, t, t.height());
          if (!texture) {
            unmade = true;
            return;
          }
          const SDL_Rect r{0, firstRow, t.width(), rows};
          SDL_UpdateTexture(texture, &r, rgba.data(), t.width() * 4);
          if (!t.streamsOpaque() && c->opaque) c->opaque = AllOpaque(rgba);
        },
        wait);
    if (unmade) {
      textures.erase(t.id());
      t.StopStreaming();
      return nullptr;
    }
    if (state != Texture::StreamState::Done || !c) return nullptr;
    c->version = t.version();
    return c->texture;
  }

  // How many of a coverage picture's rows the driver holds. A page of glyphs fills from the top,
  // shelf after shelf, and no draw samples below its rows in use: most pages are mostly empty (a
  // loading sentence's 64-pixel glyphs use 104 rows of 512). Its rows in use, rounded up to a power
  // of two, of a page whose height is one, so that the draws' texture coordinates scale exactly.
  static int CoverageRows(const Texture& t, const Cached& c) {
    const int h = t.height();
    if (c.wholeRows || h <= 0 || (h & (h - 1)) != 0) return h;
    int rows = 1;
    while (rows < t.rowsInUse() && rows < h) rows *= 2;
    return rows;
  }

  // A coverage picture (a page of glyphs) goes up as white with its alpha, a band of rows at a
  // time: its top `h` rows.
  static void UploadCoverage(SDL_Texture* texture, const Texture& t, int h) {
    const std::vector<uint8_t>& alpha = t.pixels();
    const int w = t.width();
    if (alpha.size() < static_cast<size_t>(w) * h) return;
    constexpr int kBand = 64;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * std::min(h, kBand) * 4, 255);
    for (int y0 = 0; y0 < h; y0 += kBand) {
      const int rows = std::min(kBand, h - y0);
      const uint8_t* from = alpha.data() + static_cast<size_t>(y0) * w;
      for (size_t i = 0, n = static_cast<size_t>(w) * rows; i < n; ++i) rgba[i * 4 + 3] = from[i];
      const SDL_Rect r{0, y0, w, rows};
      SDL_UpdateTexture(texture, &r, rgba.data(), w * 4);
    }
  }

  SDL_Texture* Upload(const Texture& t) {
    if (auto it = textures.find(t.id());
        it != textures.end() && it->second.texture && it->second.version == t.version())
      return it->second.texture;
    if (t.streaming()) {
      if (SDL_Texture* streamed = Stream(t, true)) return streamed;
      // Damaged part-way: decoded whole below, over the strips already up.
    }
    if (t.width() <= 0 || t.height() <= 0 || t.pixels().empty()) {
      Forget(t.id());  // nothing to draw: no copy kept (nor a stream's unfinished one)
      return nullptr;
    }
    Cached& c = textures[t.id()];
    const int rows = t.coverage() ? CoverageRows(t, c) : t.height();
    SDL_Texture* texture = Prepare(c, t, rows);
    if (!texture) {
      textures.erase(t.id());
      return nullptr;
    }
    c.vScale = static_cast<float>(t.height()) / static_cast<float>(rows);
    const std::vector<uint8_t>& px = t.pixels();
    if (t.coverage()) {
      // Only the rows in use: no draw samples below them (unless one did, and the page is whole).
      UploadCoverage(texture, t, c.wholeRows ? rows : std::min(rows, t.rowsInUse()));
      c.opaque = false;
    } else {
      SDL_UpdateTexture(texture, nullptr, px.data(), t.width() * 4);
      c.opaque = AllOpaque(px);
    }
    c.version = t.version();
    // The driver has its copy; a decoded picture decodes again if anyone reads it later.
    t.DropPixels();
    return texture;
  }

  // Whether a draw samples below the rows in use that the driver holds of its texture (SDL draws
  // nothing of a draw whose texture coordinates leave the texture).
  bool ReachesBelow(const DrawCommand& cmd, float vScale) const {
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i)
      if (vertices[static_cast<size_t>(indices[i])].tex_coord.y * vScale > 1) return true;
    return false;
  }

  // A draw of a texture whose driver copy holds its top rows alone samples them at the same texels.
  void ScaleTextureRows(const DrawCommand& cmd, float vScale) {
    if (rescaled.size() != vertices.size()) rescaled.assign(vertices.size(), 0);
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
      const int v = indices[i];
      if (rescaled[static_cast<size_t>(v)]) continue;
      rescaled[static_cast<size_t>(v)] = 1;
      vertices[static_cast<size_t>(v)].tex_coord.y *= vScale;
    }
  }

  void Forget(uint64_t id) {
    auto it = textures.find(id);
    if (it == textures.end()) return;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures.erase(it);
  }
};

RenderDevice::RenderDevice() : impl_(std::make_unique<Impl>()) {}

Result<std::unique_ptr<RenderDevice>> RenderDevice::Create(const Options& options) {
  if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return MakeError(std::string("video cannot start: ") + SDL_GetError());
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  Impl& d = *device->impl_;
  d.options = options;
#if defined(__EMSCRIPTEN__)
  // The page sizes the canvas: the game's resolution is its size in device
  // pixels, and the page's style stretches it over the window. Not resizable:
  // SDL would shrink the drawing buffer to the canvas's CSS size.
  Uint32 flags = options.headless ? SDL_WINDOW_HIDDEN : 0;
#else
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.headless)
    flags |= SDL_WINDOW_HIDDEN;
  else
    flags |= SDL_WINDOW_RESIZABLE;
#endif
  int w = options.width, h = options.height;
#if !defined(__EMSCRIPTEN__)
  if (!options.headless) {
    // Keep a tall phone screen inside the desktop: scale the window, not the game's resolution.
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0 && h > mode.h * 9 / 10) {
      float s = static_cast<float>(mode.h) * 0.85f / static_cast<float>(h);
      w = static_cast<int>(static_cast<float>(w) * s);
      h = static_cast<int>(static_cast<float>(h) * s);
    }
  }
#endif
  // SDL's 2D renderer tests no depth and no stencil: a depth buffer beside the window's colour
  // would be a second screen of memory for nothing (4 MiB at 1080x1920, in the driver or on the
  // tablet's graphics memory). Asked before the window, whose surface takes its format from it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  d.window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!d.window) return MakeError(std::string("window cannot be created: ") + SDL_GetError());
  if (!options.forceSoftware) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync && !options.headless) rflags |= SDL_RENDERER_PRESENTVSYNC;
    d.renderer = SDL_CreateRenderer(d.window, -1, rflags);
    if (!d.renderer)
      Log::Warning("accelerated renderer unavailable ({}); drawing in software", SDL_GetError());
  }
  if (!d.renderer) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!d.renderer) return MakeError(std::string("renderer cannot be created: ") + SDL_GetError());
  PinLoadedLibraries();
  // Draw at the game's resolution whatever the window's size.
  SDL_RenderSetLogicalSize(d.renderer, options.width, options.height);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(d.renderer, &info);
  d.name = info.name ? info.name : "unknown";
  d.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (options.headless && d.name == "opengl") {
    d.fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    d.clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    d.deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!d.clientWaitSync || !d.deleteSync) d.fenceSync = nullptr;
  }
  LiveDevices().insert(device.get());
  static bool hooked = false;
  if (!hooked) {
    AddTextureReleaseHook([](uint64_t id) {
      for (RenderDevice* dev : LiveDevices()) dev->impl_->Forget(id);
    });
    hooked = true;
  }
  Log::Info("renderer: {} ({}x{}{})", d.name, options.width, options.height,
            options.headless ? ", headless" : "");
  return device;
}

RenderDevice::~RenderDevice() {
  LiveDevices().erase(this);
  for (auto& [id, c] : impl_->textures) {
    if (c.texture) SDL_DestroyTexture(c.texture);
  }
  impl_->textures.clear();
  if (impl_->target) SDL_DestroyTexture(impl_->target);
  if (impl_->inFlight) impl_->deleteSync(impl_->inFlight);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

namespace {

// Alpha blending of a source at full alpha leaves the source: such draws go without
// blending, which spares the rasterizer reading back every pixel they cover.
bool FullAlpha(const DrawList& list, const DrawCommand& cmd) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
    if (verts[idx[i]].color.A8() != 255) return false;
  }
  return true;
}

}  // namespace

void RenderDevice::Draw(const DrawList& list, Color clear) {
  Impl& d = *impl_;
  d.unblended = 0;
  const auto& verts = list.vertices();
  d.vertices.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const DrawVertex& v = verts[i];
    d.vertices[i] = {{v.position.x, v.position.y},
                     {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()},
                     {v.uv.x, v.uv.y}};
  }
  const auto& idx = list.indices();
  d.indices.assign(idx.begin(), idx.end());
  d.rescaled.clear();
  // Strips of pictures decoding ahead go up as they come, frame after frame (a puzzle's picture
  // while its loading screen shows).
  for (const auto& t : Texture::Streaming()) d.Stream(*t, false);
  // Pictures this frame draws for the first time (or again, after their pixels were dropped):
  // those decoded already go up first, smallest first, each dropping its decoded pixels at once;
  // then those decoding strip by strip take their last strips; then the rest decode together, on
  // worker threads. So a large picture meets its driver copy with little else decoded beside it.
  d.toDecode.clear();
  d.toUpload.clear();
  d.toStream.clear();
  for (const DrawCommand& cmd : list.commands()) {
    if (!cmd.texture) continue;
    auto it = d.textures.find(cmd.texture->id());
    if (it != d.textures.end() && it->second.version == cmd.texture->version()) continue;
    const Texture* t = cmd.texture.get();
    (t->streaming() ? d.toStream : t->pixelsPending() ? d.toDecode : d.toUpload).push_back(t);
  }
  std::sort(d.toUpload.begin(), d.toUpload.end(), [](const Texture* a, const Texture* b) {
    return int64_t{a->width()} * a->height() < int64_t{b->width()} * b->height();
  });
  for (const Texture* t : d.toUpload) d.Upload(*t);
  for (const Texture* t : d.toStream) d.Upload(*t);
  Texture::DecodeForDrawing(d.toDecode);
  // A page of glyphs held in part that a draw samples below its rows in use goes up whole, from now on.
  for (const DrawCommand& cmd : list.commands()) {
    if (!cmd.texture || cmd.indexCount == 0) continue;
    auto it = d.textures.find(cmd.texture->id());
    if (it == d.textures.end() || it->second.vScale == 1 || !d.ReachesBelow(cmd, it->second.vScale)) continue;
    it->second.wholeRows = true;
    it->second.version = 0;
  }
  // Each draw's texture and blending first: those that go without blending hide what is
  // beneath them, and the draws beneath are cut to what still shows.
  const auto& commands = list.commands();
  d.drawTextures.assign(commands.size(), nullptr);
  d.blends.assign(commands.size(), BlendMode::Alpha);
  for (size_t k = 0; k < commands.size(); ++k) {
    const DrawCommand& cmd = commands[k];
    if (cmd.indexCount == 0) continue;
    SDL_Texture* tex = cmd.texture ? d.Upload(*cmd.texture) : nullptr;
    if (cmd.texture && !tex) {
      d.blends[k] = BlendMode::Alpha;
      continue;
    }
    d.drawTextures[k] = tex;
    const Impl::Cached* cached = tex ? &d.textures[cmd.texture->id()] : nullptr;
    if (cached && cached->vScale != 1) d.ScaleTextureRows(cmd, cached->vScale);
    BlendMode blend = cmd.blend;
    if (blend == BlendMode::Alpha && (!tex || cached->opaque) && FullAlpha(list, cmd)) {
      blend = BlendMode::None;
      ++d.unblended;
    }
    d.blends[k] = blend;
  }
  // A frame whose first opaque picture covers the screen paints every pixel: clearing it first
  // would be one more screen of pixels for a CPU rasterizer.
  if (!PlanVisibleParts(list, d.blends, {0, 0, d.options.width, d.options.height}, d.parts)) {
    SDL_SetRenderDrawColor(d.renderer, clear.R8(), clear.G8(), clear.B8(), clear.A8());
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_RenderClear(d.renderer);
  }
  d.fill = {};
  for (const DrawPart& part : d.parts) {
    const DrawCommand& cmd = commands[part.command];
    SDL_Texture* tex = d.drawTextures[part.command];
    if (cmd.texture && !tex) continue;
    const BlendMode blend = d.blends[part.command];
    const SDL_Rect r{part.clip.x, part.clip.y, part.clip.width, part.clip.height};
    SDL_RenderSetClipRect(d.renderer, &r);
    if (tex)
      SDL_SetTextureBlendMode(tex, ToSdl(blend));
    else
      SDL_SetRenderDrawBlendMode(d.renderer, ToSdl(blend));
    SDL_RenderGeometry(d.renderer, tex, d.vertices.data(), static_cast<int>(d.vertices.size()),
                       d.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount));
    if (d.measureFill) {
      const double covered = CoveredPixels(list, part.command, part.clip);
      d.fill.layers += covered;
      if (blend != BlendMode::None) d.fill.blendedLayers += covered;
    }
  }
  if (d.measureFill) {
    const double screen = static_cast<double>(d.options.width) * d.options.height;
    d.fill.layers /= screen;
    d.fill.blendedLayers /= screen;
  }
  SDL_RenderSetClipRect(d.renderer, nullptr);
}

void RenderDevice::Present() {
  SDL_RenderPresent(impl_->renderer);
  impl_->ThrottlePresent();
}

Result<std::vector<uint8_t>> RenderDevice::ReadPixels(int* width, int* height) {
  Impl& d = *impl_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(d.renderer, &w, &h);
  // Read at the game's resolution: the logical viewport covers the output.
  SDL_Rect viewport;
  SDL_RenderGetViewport(d.renderer, &viewport);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  SDL_RenderSetLogicalSize(d.renderer, 0, 0);
  int rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  SDL_RenderSetLogicalSize(d.renderer, d.options.width, d.options.height);
  if (rc != 0) return MakeError(std::string("pixels cannot be read: ") + SDL_GetError());
  *width = w;
  *height = h;
  return px;
}

Status RenderDevice::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  auto px = ReadPixels(&w, &h);
  if (!px) return MakeError(px.error());
  return WritePng(path, w, h, *px);
}

Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return MakeError(std::string("screenshot surface: ") + SDL_GetError());
  int rc = sdl_image::SavePng(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return MakeError("screenshot '" + path + "' cannot be written: " + SDL_GetError());
  return Status::Ok();
}

int RenderDevice::width() const {
  return impl_->options.width;
}
int RenderDevice::height() const {
  return impl_->options.height;
}
void RenderDevice::Resize(int width, int height) {
  Impl& d = *impl_;
  if (width <= 0 || height <= 0) return;
  d.options.width = width;
  d.options.height = height;
#if defined(__EMSCRIPTEN__)
  // The canvas's drawing buffer takes the new size; the page's style keeps
  // it over the whole window.
  SDL_SetWindowSize(d.window, width, height);
#else
  if (d.options.headless) {
    SDL_SetRenderTarget(d.renderer, nullptr);
    if (d.target) SDL_DestroyTexture(d.target);
    d.target = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!d.target) {
      Log::Error("brask error: a {}x{} drawing surface cannot be made: {}", width, height, SDL_GetError());
    } else {
      SDL_SetRenderTarget(d.renderer, d.target);
    }
  }
#endif
  SDL_RenderSetLogicalSize(d.renderer, width, height);
}
void RenderDevice::WindowSize(int* w, int* h) const {
  SDL_GetWindowSize(impl_->window, w, h);
}
void RenderDevice::OutputSize(int* w, int* h) const {
  SDL_GetRendererOutputSize(impl_->renderer, w, h);
}
const std::string& RenderDevice::rendererName() const {
  return impl_->name;
}
bool RenderDevice::isSoftware() const {
  return impl_->software;
}
void* RenderDevice::nativeWindow() const {
  return impl_->window;
}
void RenderDevice::MeasureFill(bool on) {
  impl_->measureFill = on;
}

RenderDevice::Fill RenderDevice::lastFill() const {
  return impl_->fill;
}

size_t RenderDevice::unblendedDrawCount() const {
  return impl_->unblended;
}

size_t RenderDevice::cachedTextureCount() const {
  return impl_->textures.size();
}

size_t RenderDevice::cachedTexels() const {
  size_t texels = 0;
  for (const auto& [id, c] : impl_->textures) texels += static_cast<size_t>(c.w) * static_cast<size_t>(c.h);
  return texels;
}

}  // namespace sw
