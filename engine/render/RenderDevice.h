#pragma once
// The drawing backend: an SDL window with SDL's accelerated renderer (OpenGL
// where present), or in headless runs the same renderer on SDL's offscreen
// video driver (Mesa's software OpenGL on machines without a GPU), with SDL's
// software renderer as the fallback. It draws a DrawList, reads the pixels
// back and writes screenshots.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

namespace sw {

class RenderDevice {
 public:
  struct Options {
    int width = 1080;
    int height = 1920;
    bool headless = false;
    bool vsync = true;
    bool forceSoftware = false;
    std::string title = "Sprigwells";
  };

  static Result<std::unique_ptr<RenderDevice>> Create(const Options& options);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Clears to `clear` and draws the list into the back buffer.
  void Draw(const DrawList& list, Color clear);
  void Present();
  // The back buffer as RGBA8 rows, top to bottom.
  Result<std::vector<uint8_t>> ReadPixels(int* width, int* height);
  Status SaveScreenshot(const std::string& path);

  // The game's resolution: what the game draws at, whatever the window's size.
  int width() const;
  int height() const;
  // Changes the game's resolution. Headless and in the browser the drawing
  // buffer takes the new size; a desktop window keeps the size the player
  // gave it and shows the game scaled into it.
  void Resize(int width, int height);
  // The window's size in screen points (SDL's window size), for a desktop
  // window the player resized.
  void WindowSize(int* w, int* h) const;
  // Size of the window's drawable area in pixels (may differ from the logical size on high-dpi screens).
  void OutputSize(int* w, int* h) const;
  const std::string& rendererName() const;
  bool isSoftware() const;
  // The SDL_Window, for the program's event handling and text input.
  void* nativeWindow() const;
  size_t cachedTextureCount() const;
  // The texels of every driver copy: a page of glyphs counts the rows the driver holds.
  size_t cachedTexels() const;
  // How many of the last frame's draws went without blending: opaque pictures and
  // plain colours at full alpha, which blending would not change.
  size_t unblendedDrawCount() const;
  // The overdraw of the last frame drawn while measuring: the pixels its draws covered over the
  // screen's pixels (1: each pixel drawn once), all of them and the blended ones.
  struct Fill {
    double layers = 0;
    double blendedLayers = 0;
  };
  void MeasureFill(bool on);
  Fill lastFill() const;

 private:
  RenderDevice();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes RGBA8 pixels (rows top to bottom) as a PNG file.
Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sw
