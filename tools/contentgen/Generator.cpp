/*
 * Turns the content plan into finished output: each planned puzzle is composed, its sprites
 * packed, and its bundle, definition and thumbnail made in memory by BuildPuzzle. RunBuild clears
 * the output folders, writes the voices, builds the puzzles in parallel, then writes the results
 * from one thread in plan order. The slot outputs[i] belongs to plan.puzzles[i], and the later
 * steps for thumbnails and the manifest rely on that match. RunPreview runs the same BuildPuzzle
 * but keeps the compositions and hands them to the sheet writers. Failed bundle builds and file
 * writes travel as exceptions, also out of the worker threads.
 */
#include "tools/contentgen/Generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/assets/BundleManifest.h"
#include "tools/bundler/BundleWriter.h"
#include "tools/contentgen/Preview.h"
#include "tools/contentgen/Speech.h"
#include "tools/contentgen/Texts.h"
#include "tools/contentgen/UiArt.h"

namespace sw::contentgen {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

// A box whose corner lies at (100, 40) is written as (105, 45), so a reader takes 5 off each
// coordinate to get back to the picture pixel.
constexpr int kBorder = 5;  // added to every box corner in the definition files

// Turns a failed Result into an exception that starts with the name of what was being built, and
// moves the value out on success. When it throws inside a worker, ParallelFor carries the
// exception to the calling thread.
Bytes Checked(Result<std::vector<uint8_t>> result, const std::string& what) {
  if (!result.ok()) throw std::runtime_error(what + ": " + result.error());
  return std::move(result).value();
}

// The bundler has its own rectangle type, so the packed entry is copied field by field.
// BuildPuzzle also uses it for sheets whose single region covers the whole picture.
bundler::SheetRegion Region(const SheetEntry& e) {
  bundler::SheetRegion r;
  r.name = e.name;
  r.rect = RectInt{e.rect.x, e.rect.y, e.rect.w, e.rect.h};
  return r;
}

// Runs work(i) for i in [0, count) on `jobs` threads; the first error is rethrown.
template <typename Work>
void ParallelFor(int count, int jobs, Work work) {
  // Each next++ hands an index to exactly one thread, so work(i) may write to slot i of a shared
  // vector without a lock.
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto worker = [&] {
    for (int i = next++; i < count; i = next++) {
      try {
        work(i);
      } catch (...) {
        // Several workers can fail at about the same time. The lock lets one of them store its
        // exception, and later ones are dropped.
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        // Moves the counter to the end, so the other workers leave their loops at the next fetch.
        // Items already started still run to their end.
        next = count;
      }
    }
  };
  // The calling thread is a worker too: with jobs = 4 three threads are started here, and with
  // jobs = 1 none, so everything runs in the caller.
  std::vector<std::thread> threads;
  for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  // The workers hold references to the locals above, so they must be joined before the function
  // returns or rethrows. After the joins, failure can be read without the lock.
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

// hardware_concurrency may return 0 when the core count is unknown, hence the floor of one job.
int Jobs(const Options& o) {
  if (o.jobs > 0) return o.jobs;
  return std::max(1u, std::thread::hardware_concurrency());
}

// WriteFileBytes creates missing parent folders, so callers may write into a tree that was just
// removed.
void WriteText(const fs::path& path, const std::string& text) {
  if (!WriteFileBytes(path.string(), Bytes(text.begin(), text.end())))
    throw std::runtime_error("cannot write " + path.string());
}

// Throws on a failed write, so a build stops rather than finishing with a file left out.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  if (!WriteFileBytes(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

// The race's card on the menu: the strip, and in its lower left corner the
// thing the race hunts (its first object, the tray's preview, upright) on a white disc,
// so a child sees what to look for before the race starts.
Surface RaceThumbnail(const Composition& comp, Twemoji& art) {
  Surface card = Thumbnail(comp.picture, kRaceThumbWidth, kRaceThumbHeight);
  // The code below reads objects.front(), which needs at least one object, so a race without any
  // keeps the plain strip.
  if (comp.objects.empty()) return card;
  Context cr(card);
  // The disc's bounding box starts 36 pixels from the left edge and ends 36 pixels above the
  // bottom edge of the card.
  constexpr double kDisc = 150, kX = 36, kY = kRaceThumbHeight - 36 - kDisc;
  // A soft shadow, moved 4 right and 7 down. It is painted first so that the white disc covers all
  // but its rim.
  cairo_set_source_rgba(cr, 0.1, 0.08, 0.25, 0.22);
  cairo_arc(cr, kX + kDisc / 2 + 4, kY + kDisc / 2 + 7, kDisc / 2, 0, 2 * 3.14159265358979323846);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, kX + kDisc / 2, kY + kDisc / 2, kDisc / 2, 0, 2 * 3.14159265358979323846);
  // Keeps the circle as the current path, so the stroke below draws the orange ring on the same
  // edge, 3 pixels to each side.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 6);
  cairo_set_source_rgb(cr, 1.0, 0.55, 0.26);
  cairo_stroke(cr);
  // Upright, as the tray shows it.
  const Surface preview = MakeCutout(art, Object(comp.objects.front().key).code, 160, 0);
  // Brings the longer side to 104 pixels: a 160 x 80 preview gets a factor of 0.65 and becomes 104
  // x 52. Even a full 104 square, with a diagonal of about 147, stays inside the disc of 150. The
  // floors of 1 prevent a division by zero here and a side rounded to zero below.
  const double fit = 104.0 / std::max(preview.Width(), preview.Height());
  const int w = std::max(1, static_cast<int>(std::lround(preview.Width() * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(preview.Height() * fit)));
  Blit(card, preview.Scaled(w, h), static_cast<int>(kX + (kDisc - w) / 2),
       static_cast<int>(kY + (kDisc - h) / 2));
  return card;
}

}  // namespace

// The seed is the bundle name, so it stays the same from run to run and does not depend on a
// puzzle's place in the plan.
SceneSpec SceneOf(const PuzzlePlan& plan) {
  SceneSpec spec;
  spec.seed = plan.BundleName();
  spec.theme = plan.theme;
  spec.width = plan.Width();
  spec.height = plan.Height();
  spec.hidden = plan.hidden;
  spec.difficulty = plan.difficulty;
  spec.setSize = plan.setSize;
  spec.shun = plan.shun;
  if (plan.kind == PuzzleKind::Racer) {
    spec.strip = true;
    // Only the inner edges between neighbouring pictures are seams: three pictures give seams at
    // one and two picture widths, and the ends of the strip give none.
    for (int i = 1; i < plan.pictures; ++i) spec.seams.push_back(i * kRacePictureWidth);
  }
  return spec;
}

// ordered_json keeps keys in the order they are inserted, so the text follows the order of the
// statements here and of the composition's objects.
std::string DefinitionJson(const PuzzlePlan& plan, const Composition& composition) {
  ordered_json doc;
  doc["orientation"] = plan.landscape ? "landscape" : "portrait";
  ordered_json objects = ordered_json::array();
  objects.push_back({{"name", "bgd"}, {"x", 0}, {"y", 0}});
  for (const PlacedObject& o : composition.objects) {
    ordered_json e;
    // The name goes in as it stands, while the sprite region in the object sheet carries the same
    // name after TrimSpaces. A reader that looks up the sprite has to allow for that difference.
    e["name"] = o.name;
    e["x"] = o.box.x + kBorder;
    e["y"] = o.box.y + kBorder;
    // The cast drops any fraction, and an upright object gets no key at all, so a missing rotation
    // means 0.
    if (o.rotation != 0) e["rotation"] = static_cast<int>(o.rotation);  // whole degrees
    objects.push_back(std::move(e));
  }
  doc["hidden_objects"] = std::move(objects);
  return doc.dump(2) + "\n";
}

// Composes once and takes the definition, sheets, thumbnail and banner from that single
// composition, so boxes, names and pixels agree with each other.
PuzzleOutput BuildPuzzle(const PuzzlePlan& plan, Twemoji& art, bool keepComposition) {
  PuzzleOutput out;
  Composition comp = Compose(SceneOf(plan), art);
  out.definition = DefinitionJson(plan, comp);

  // The list holds pointers into comp.objects, so comp must neither move nor change before
  // PackSheet has returned.
  std::vector<std::pair<std::string, const Surface*>> cutouts;
  for (const PlacedObject& o : comp.objects) cutouts.emplace_back(TrimSpaces(o.name), &o.cutout);
  PackedSheet objects = PackSheet(cutouts);
  std::vector<bundler::SheetRegion> objectRegions;
  for (const auto& e : objects.entries) objectRegions.push_back(Region(e));
  out.regions = objects.entries;

  // The pictures a puzzle or race opens with are striped: their strips decode in parallel.
  std::vector<bundler::AssetSource> assets;
  if (plan.kind == PuzzleKind::Racer) {
    assets.push_back(bundler::AssetSource::Text("coordinates.json", out.definition));
    assets.push_back(
        bundler::AssetSource::Sheet("ObjectList1", EncodeStripedPng(objects.picture), objectRegions));
    // Cuts the strip back into its pictures at the seams that SceneOf set. Sprite names count from
    // 1, so slice 0 becomes sw_image1.
    for (int i = 0; i < plan.pictures; ++i) {
      const Surface slice =
          comp.picture.Crop({i * kRacePictureWidth, 0, kRacePictureWidth, kRacePictureHeight});
      assets.push_back(
          bundler::AssetSource::Sprite(fmt::format("sw_image{}", i + 1), EncodeStripedPng(slice, true)));
    }
    out.thumbnailPng = EncodePng(RaceThumbnail(comp, art), true);
  } else {
    assets.push_back(bundler::AssetSource::Text("sw.json", out.definition));
    const int W = comp.picture.Width(), H = comp.picture.Height();
    assets.push_back(bundler::AssetSource::Sheet("sw_res_image", EncodeStripedPng(comp.picture, true),
                                                 {Region({"picture", {0, 0, W, H}})}));
    assets.push_back(
        bundler::AssetSource::Sheet("sw_res_object", EncodeStripedPng(objects.picture), objectRegions));
    if (plan.kind == PuzzleKind::Daily || plan.kind == PuzzleKind::Monthly) {
      // The same banner sheet is used twice: as one asset of the full puzzle bundle, and alone in
      // a second small bundle named with "_banner". Other kinds leave out.banner empty, which is
      // what RunBuild tests before writing it.
      const auto banner = bundler::AssetSource::Sheet(
          "thumbnails", EncodePng(Thumbnail(comp.picture, kBannerWidth, kBannerHeight), true),
          {Region({"thumbnail_big", {0, 0, kBannerWidth, kBannerHeight}})});
      assets.push_back(banner);
      const std::string bannerName = plan.BundleName() + "_banner";
      out.banner = Checked(
          bundler::BuildBundle(bannerName, std::span<const bundler::AssetSource>(&banner, 1)), bannerName);
    }
    out.thumbnailPng = EncodePng(Thumbnail(comp.picture, kThumbnailSide, kThumbnailSide), true);
  }
  out.bundle = Checked(bundler::BuildBundle(plan.BundleName(), assets), plan.BundleName());
  // Must stay last: the picture and cutouts in comp are read by the steps above, and the move
  // empties them.
  if (keepComposition) out.composition = std::move(comp);
  return out;
}

// Categories and their puzzles appear in plan order, and each entry is resolved through the plan
// to get its server path.
std::string CatalogueJson(const ContentPlan& plan) {
  ordered_json categories = ordered_json::array();
  for (const CategoryPlan& cat : plan.categories) {
    ordered_json puzzles = ordered_json::array();
    for (const std::string& id : cat.entries) {
      const PuzzlePlan& p = plan.Find(id, PuzzleKind::Normal);
      ordered_json e;
      e["app_uid"] = id;
      e["url"] = p.ServerPath();
      // The key is left out for puzzles without a season, rather than written as an empty string.
      if (!p.season.empty()) e["season"] = p.season;
      puzzles.push_back(std::move(e));
    }
    ordered_json c;
    c["name"] = cat.name;
    c["type"] = cat.type;
    c["uid"] = cat.uid;
    c["puzzles"] = std::move(puzzles);
    categories.push_back(std::move(c));
  }
  ordered_json doc;
  doc["categories"] = std::move(categories);
  return doc.dump(2) + "\n";
}

// Maps each palette key to its English and Spanish names, in palette order.
std::string WordListJson() {
  ordered_json words = ordered_json::object();
  for (const ObjectArt& o : Palette()) words[o.key] = {{"en", o.en}, {"es", o.es}};
  ordered_json doc;
  doc["version"] = 1;
  doc["words"] = std::move(words);
  return doc.dump(2) + "\n";
}

// Anything other than "es" yields the English texts, unknown language codes included.
std::string LocalizationJson(const std::string& language) {
  ordered_json doc = ordered_json::object();
  for (const TextEntry& e : LocalizationTable()) doc[e.key] = language == "es" ? e.es : e.en;
  return doc.dump(2) + "\n";
}

// The order of steps matters: folders are cleared before anything is written into them, and all
// puzzles are built before the first bundle is saved, so an error while building leaves the server
// tree removed and not half filled.
int RunBuild(const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  const ContentPlan& plan = Plan();
  Twemoji art(options.twemojiDir, options.cacheDir);
  const fs::path package(options.packageDir), server(options.serverDir);

  // Both trees are the generator's own: start them afresh so nothing stale survives.
  for (const fs::path& p : {package / "StarterPack", package / "Text", package / "UI", package / "Web",
                            package / "Fonts", server})
    fs::remove_all(p);

  // First, while the generator is small: the speech step forks a child per word.
  WriteVoices(options.packageDir, options.cacheDir, Jobs(options));

  // Sized before the threads start, so each worker fills its own element and the vector never
  // reallocates under them. The single art object is shared by all workers, so its methods have to
  // cope with concurrent calls.
  std::vector<PuzzleOutput> outputs(plan.puzzles.size());
  ParallelFor(static_cast<int>(plan.puzzles.size()), Jobs(options), [&](int i) {
    outputs[static_cast<std::size_t>(i)] = BuildPuzzle(plan.puzzles[static_cast<std::size_t>(i)], art, false);
  });

  std::vector<bundler::ManifestItem> manifest;
  const fs::path starter = package / "StarterPack" / "Puzzles";
  for (std::size_t i = 0; i < plan.puzzles.size(); ++i) {
    const PuzzlePlan& p = plan.puzzles[i];
    // Both platform folders receive identical bytes; only the path differs.
    for (const char* platform : {"ios", "android"}) {
      WriteBytes(server / platform / p.ServerPath(), outputs[i].bundle);
      // The menu's banner shows this small bundle, not the whole puzzle.
      if (!outputs[i].banner.empty())
        WriteBytes(server / platform / (p.ServerPath() + "_banner"), outputs[i].banner);
    }
    if (p.starter) {
      WriteBytes(starter / p.BundleName(), outputs[i].bundle);
      // The hash is taken from the same bytes that were just written, so the manifest entry
      // matches the file in the starter pack.
      manifest.push_back({p.BundleName(), Hash128::Of(outputs[i].bundle)});
    }
  }

  // Thumbnail bundles of every category live in the starter pack (the menu reads them only there).
  for (const CategoryPlan& cat : plan.categories) {
    std::vector<bundler::AssetSource> sprites;
    for (const std::string& id : cat.entries) {
      const PuzzlePlan& p = plan.Find(id, PuzzleKind::Normal);
      // Find has to return a reference into plan.puzzles, not to a copy: the distance from the
      // first element is the puzzle's index, and so the index of its output. The third puzzle
      // gives 2.
      const std::size_t index = static_cast<std::size_t>(&p - plan.puzzles.data());
      sprites.push_back(bundler::AssetSource::Sprite(ThumbnailSpriteName(id), outputs[index].thumbnailPng));
    }
    const std::string name = fmt::format("thumbnails{}", cat.uid);
    const Bytes bytes = Checked(bundler::BuildBundle(name, sprites), name);
    WriteBytes(starter / name, bytes);
    manifest.push_back({name, Hash128::Of(bytes)});
  }
  // Both manifests list the same bundles and hashes and differ only in name.
  WriteBytes(package / "StarterPack" / "iOS", Checked(bundler::BuildManifest("iOS", manifest), "manifest"));
  WriteBytes(package / "StarterPack" / "Android",
             Checked(bundler::BuildManifest("Android", manifest), "manifest"));

  WriteText(package / "data.json", CatalogueJson(plan));
  WriteText(package / "Text" / "localization_en.json", LocalizationJson("en"));
  WriteText(package / "Text" / "localization_es.json", LocalizationJson("es"));
  WriteText(server / "documents" / "sw_localizations.json", WordListJson());
  // The same list ships in the package, for the names before (or without) a first download.
  WriteText(package / "Text" / "sw_localizations.json", WordListJson());

  // What the reference backend serves: the daily challenges and monthly puzzles on the server.
  ordered_json index;
  // Both arrays are created up front, so a plan without daily or monthly puzzles still yields the
  // keys with empty lists.
  index["daily_challenges"] = ordered_json::array();
  index["monthly_puzzles"] = ordered_json::array();
  for (const PuzzlePlan& p : plan.puzzles) {
    // A daily id must start with a number, because std::stoi throws otherwise, and it is written
    // as a JSON number. Monthly ids stay strings.
    if (p.kind == PuzzleKind::Daily)
      index["daily_challenges"].push_back(
          {{"id", std::stoi(p.id)}, {"kind", "classic"}, {"path", p.ServerPath()}});
    if (p.kind == PuzzleKind::Monthly)
      index["monthly_puzzles"].push_back({{"id", p.id}, {"path", p.ServerPath()}});
  }
  WriteText(server / "content.json", index.dump(2) + "\n");

  for (const auto& [name, surface] : DrawUiArt(art))
    WriteBytes(package / "UI" / (name + ".png"), EncodeBledPng(surface));
  for (const auto& [name, surface] : DrawWebArt())
    WriteBytes(package / "Web" / (name + ".png"), EncodePng(surface));
  // copy_file does not create folders, and this one was removed at the start of the run.
  fs::create_directories(package / "Fonts");
  for (const auto& f : options.fonts)
    fs::copy_file(f, package / "Fonts" / fs::path(f).filename(), fs::copy_options::overwrite_existing);
  // Each licence is named after the folder it comes from, so a file in a folder Foo becomes
  // LICENSE-Foo.txt. Licences that share a file name therefore do not overwrite each other, as
  // long as their folders have different names.
  for (const auto& f : options.fontLicences)
    fs::copy_file(f,
                  package / "Fonts" / ("LICENSE-" + fs::path(f).parent_path().filename().string() + ".txt"),
                  fs::copy_options::overwrite_existing);

  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("contentgen: %zu bundles, %zu categories in %.1f s\n", plan.puzzles.size(),
              plan.categories.size(), seconds);
  return 0;
}

// Keeps every composition in memory, unlike RunBuild, because the sheets are drawn from the
// finished set.
int RunPreview(const Options& options, const std::string& outPng) {
  const ContentPlan& plan = Plan();
  Twemoji art(options.twemojiDir, options.cacheDir);
  WriteObjectSheet(art, outPng);
  std::vector<PuzzleOutput> outputs(plan.puzzles.size());
  ParallelFor(static_cast<int>(plan.puzzles.size()), Jobs(options), [&](int i) {
    outputs[static_cast<std::size_t>(i)] = BuildPuzzle(plan.puzzles[static_cast<std::size_t>(i)], art, true);
  });
  // A non-zero code from the contact sheets ends the run before any sample is composed.
  if (const int rc = WriteContactSheets(plan, outputs, outPng, art); rc != 0) return rc;

  // Every theme at the start, the middle and the end of the curve.
  std::vector<PuzzlePlan> samples;
  // Fifteen themes at three levels make 45 sample puzzles that exist only for the preview and are
  // not part of the plan.
  for (Theme theme : {Theme::Sky, Theme::Sea, Theme::Forest, Theme::Farm, Theme::Kitchen, Theme::Space,
                      Theme::Town, Theme::Garden, Theme::Playroom, Theme::Party, Theme::Beach, Theme::Spring,
                      Theme::Summer, Theme::Fall, Theme::Winter}) {
    const std::vector<std::string>& pool = ThemeObjects(theme);
    for (const auto& [level, count] : {std::pair{0.0, 6}, std::pair{0.5, 10}, std::pair{1.0, 15}}) {
      PuzzlePlan p;
      // The level becomes a percentage in the id, so 0.5 ends in "-50".
      p.id = fmt::format("{}-{:.0f}", ThemeName(theme), level * 100);
      p.theme = theme;
      // Takes objects from the front of the theme's pool. A pool smaller than the wanted count
      // gives a sample with fewer objects, not repeated ones.
      for (int i = 0; i < count && i < static_cast<int>(pool.size()); ++i) {
        HiddenSpec h;
        h.key = pool[static_cast<std::size_t>(i)];
        h.name = h.key;
        p.hidden.push_back(h);
      }
      ApplyDifficulty(p, level);
      samples.push_back(std::move(p));
    }
  }
  std::vector<PuzzleOutput> sampled(samples.size());
  ParallelFor(static_cast<int>(samples.size()), Jobs(options), [&](int i) {
    sampled[static_cast<std::size_t>(i)] = BuildPuzzle(samples[static_cast<std::size_t>(i)], art, true);
  });
  return WriteLevelSheets(samples, sampled, outPng);
}

}  // namespace sw::contentgen
