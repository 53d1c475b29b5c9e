#pragma once
// A bundle is one zip archive of named assets: text assets, single sprites and
// sprite sheets (one picture cut into named sprites). Its "index.json" entry
// names every asset and its kind; docs/bundle-format.md has the format, and
// tools/bundler builds and inspects bundles.
//
// Opening reads the whole archive into memory and checks its index; nothing
// inside an archive is ever written to disk or used as a path. Assets are read
// and decoded when asked for. Every failure (a damaged, truncated or foreign
// archive, a bad index, an asset of the wrong kind) is an error value.
//
// Open bundles are registered by their name (the name in their index): opening
// a second bundle of the same name while the first is open is an error. A
// bundle stays open until it is released or its last shared pointer goes away
// (which releases it without touching the assets taken from it). Main thread
// only; pictures decode on worker threads of their own (DecodePicturesAhead).
//
//   auto bundle = sw::Bundle::OpenFile(path);
//   if (!bundle) { sw::Log::Error("brask error: {}", bundle.error()); return; }
//   auto text = (*bundle)->LoadText("sw.json");
//   auto objects = (*bundle)->LoadSheet("sw_res_object");
//   (*bundle)->Release(false);  // the sprites stay usable

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Result.h"

namespace sw {

// What the index says about one asset (for tools and diagnostics).
struct BundleAssetInfo {
  std::string name;
  BundleAssetKind kind = BundleAssetKind::Text;
  uint64_t size = 0;                 // bytes of its archive entry, uncompressed
  int width = 0, height = 0;         // picture size of a sprite or sheet
  std::vector<std::string> sprites;  // a sheet's sprite names, in order
};

class Bundle {
 public:
  static Result<std::shared_ptr<Bundle>> OpenFromMemory(std::vector<uint8_t> bytes);
  static Result<std::shared_ptr<Bundle>> OpenFromMemory(std::span<const uint8_t> bytes);
  // `path` is the caller's own path (package or documents folder); the file is read whole.
  static Result<std::shared_ptr<Bundle>> OpenFile(const std::string& path);

  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& name() const;
  // False once released; every Load then fails.
  bool loaded() const;

  // Top-level assets, by exact (case-sensitive) name. Sprites inside a sheet
  // are not top-level assets: load the sheet to reach them.
  bool Contains(std::string_view assetName) const;
  // Asset names in the bundle's order.
  std::vector<std::string> AssetNames() const;
  Result<BundleAssetKind> KindOf(std::string_view assetName) const;
  std::vector<BundleAssetInfo> Describe() const;

  Result<std::shared_ptr<TextAsset>> LoadTextAsset(std::string_view assetName);
  Result<std::string> LoadText(std::string_view assetName);
  // A single sprite asset.
  Result<std::shared_ptr<Sprite>> LoadSprite(std::string_view assetName);
  // A sheet's sprites in the sheet's order; they share one texture.
  Result<std::vector<std::shared_ptr<Sprite>>> LoadSheet(std::string_view assetName);
  // Every sprite of the bundle in the bundle's order: each single sprite, and
  // each sheet's sprites in their place. Each picture is read and its header
  // checked now, but decoded only when first drawn or read (a menu of many
  // thumbnails decodes those on screen, together, on worker threads), unless
  // DecodePicturesAhead has started it; a picture that then fails to decode
  // logs a "brask error" and draws as nothing.
  Result<std::vector<std::shared_ptr<Sprite>>> LoadAllSprites();

  // Loading the same asset again while the first result is still held gives
  // the same objects (nothing is decoded twice).

  // Starts decoding every picture of the bundle on worker threads, a few at a
  // time, and returns at once; a later load takes the decoded pixels (waiting
  // for them if need be). A puzzle calls this as it opens, so its pictures
  // decode while the loading screen animates.
  void DecodePicturesAhead();

  // Closes the bundle and frees the archive. With releaseLoadedAssets the
  // assets it handed out are invalidated: their textures lose their pixels
  // (0 x 0, so backends drop their copies) and text assets their bytes.
  // Without it they stay usable. Releasing twice does nothing.
  void Release(bool releaseLoadedAssets);

  // The registry of open bundles.
  static void ReleaseAll(bool releaseLoadedAssets);
  static std::vector<std::shared_ptr<Bundle>> OpenBundles();
  static std::shared_ptr<Bundle> FindOpen(std::string_view name);

  struct Impl;
  explicit Bundle(std::unique_ptr<Impl> impl);

 private:
  Result<std::shared_ptr<Sprite>> LoadSpriteImpl(std::string_view assetName, bool deferred);
  Result<std::vector<std::shared_ptr<Sprite>>> LoadSheetImpl(std::string_view assetName, bool deferred);

  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
