/*
 * Turns a command line into one of three jobs: packing a folder into a bundle, test-loading a
 * bundle's assets, or writing a manifest of bundle hashes. RunBundler picks the job by the first
 * argument and hands it the rest. A build first gathers names and file contents in a Recipe, from
 * a JSON recipe or from the folder itself, then passes the assets to BuildBundle and writes the
 * bytes it returns. Expected failures travel up as Result or Status messages, which the commands
 * print to err before returning 1.
 */
#include "tools/bundler/BundlerCli.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "engine/storage/Files.h"
#include "tools/bundler/BundleWriter.h"

namespace sw::bundler {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Keep this in step with the argument checks in Build, Inspect and Manifest, which print it whole
// on misuse.
constexpr const char* kUsage =
    "usage:\n"
    "  bundler build <folder> <recipe.json | -> <out> [--name NAME]\n"
    "      packs the files of <folder> as the recipe lists them (or, with -, by the folder\n"
    "      convention) into the bundle <out>; its name is NAME, the recipe's \"name\" or\n"
    "      the file name of <out> without extension\n"
    "  bundler inspect <bundle>\n"
    "      lists the bundle's assets and loads every one of them\n"
    "  bundler manifest <out> <bundle>...\n"
    "      writes the manifest bundle <out> with the content hash of every bundle file\n";

// Reads in binary mode, so no newline translation changes the bytes that are packed or hashed. An
// empty file gives an empty vector, not an error.
Result<std::vector<uint8_t>> ReadFile(const fs::path& path) {
  std::error_code ec;
  // With the error_code overload a missing path gives false instead of an exception, so it ends in
  // the same message as a folder.
  if (!fs::is_regular_file(path, ec))
    return MakeError("cannot read '" + path.string() + "': not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError("cannot read '" + path.string() + "'");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return MakeError("cannot read '" + path.string() + "'");
  return bytes;
}

// Replaces the file atomically (engine storage's writer), making its folder first.
Status WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // A bare file name has no parent path, and then there is no folder to make. A failure here is
  // not reported by itself; the write below decides the result.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  return files::WriteFileAtomic(path, bytes);
}

// A recipe names files relative to the content folder and may not leave it.
Result<fs::path> FileInFolder(const fs::path& folder, const std::string& relative) {
  fs::path rel(relative);
  // Joining a rooted path with / can discard the folder on the left. On Windows "/x" and "C:x" are
  // not absolute and still do so, hence the root tests beside is_absolute.
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    return MakeError("the file '" + relative + "' is not a path inside the content folder");
  }
  // Compares whole path components: "a..b.png" passes, while "x/../y.png" is refused even though
  // it would end up inside the folder.
  for (const auto& part : rel) {
    if (part == "..") return MakeError("the file '" + relative + "' leaves the content folder");
  }
  return folder / rel;
}

// Gives nullopt for whatever is not a JSON number, a quoted "0.5" included, so callers can test
// and convert with the same call.
std::optional<float> Number(const json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return static_cast<float>(d);
}

// An absent key leaves pivot as the caller set it, so the default of (0.5, 0.5) stands. A key that
// is present must be right: null or a list of three numbers is an error, not the default.
Status ReadPivot(const json& object, Vec2& pivot, const std::string& who) {
  auto it = object.find("pivot");
  if (it == object.end()) return Status::Ok();
  if (!it->is_array() || it->size() != 2 || !Number((*it)[0]) || !Number((*it)[1])) {
    return MakeError(who + ": \"pivot\" must be [x, y]");
  }
  pivot = {*Number((*it)[0]), *Number((*it)[1])};
  return Status::Ok();
}

// Follows the same contract as ReadPivot. The values are collected in v first, so border changes
// only once all four have been read.
Status ReadBorder(const json& object, SpriteBorder& border, const std::string& who) {
  auto it = object.find("border");
  if (it == object.end()) return Status::Ok();
  if (!it->is_array() || it->size() != 4)
    return MakeError(who + ": \"border\" must be [left, bottom, right, top]");
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    auto n = Number((*it)[i]);
    if (!n) return MakeError(who + ": \"border\" must be [left, bottom, right, top]");
    v[i] = *n;
  }
  border = {v[0], v[1], v[2], v[3]};
  return Status::Ok();
}

// Turns a "sprites" list into regions in the same order, stopping at the first bad entry; recipes
// and "X.sheet.json" files share it. Only the form is checked here. An empty list passes, and
// BuildBundle is the one to refuse it, as it does regions outside the picture and duplicate names.
Result<std::vector<SheetRegion>> ReadRegions(const json& list, const std::string& who) {
  if (!list.is_array()) return MakeError(who + ": \"sprites\" must be a list");
  std::vector<SheetRegion> regions;
  for (const json& s : list) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      return MakeError(who + ": every sprite needs a \"name\"");
    }
    SheetRegion r;
    r.name = s["name"].get<std::string>();
    const std::string spriteWho = who + ", sprite '" + r.name + "'";
    auto rect = s.find("rect");
    // is_number_integer accepts signed and unsigned values but not 16.0, so a rect written with
    // decimals is refused rather than rounded.
    if (rect == s.end() || !rect->is_array() || rect->size() != 4 ||
        !std::all_of(rect->begin(), rect->end(), [](const json& n) { return n.is_number_integer(); })) {
      return MakeError(spriteWho + ": \"rect\" must be [x, y, width, height] in whole pixels");
    }
    // Limits a value to the range from -2^30 to 2^30, so the cast to int cannot wrap. Unsigned
    // values are cut before the conversion to int64_t: 2^64 - 1 becomes 2^30 here, where a plain
    // conversion would make it -1. An absurd number so stays absurdly large instead of turning
    // into a plausible one.
    auto clampInt = [](const json& n) {
      int64_t v = n.is_number_unsigned()
                      ? static_cast<int64_t>(std::min<uint64_t>(n.get<uint64_t>(), 1u << 30))
                      : n.get<int64_t>();
      return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
    };
    r.rect = {clampInt((*rect)[0]), clampInt((*rect)[1]), clampInt((*rect)[2]), clampInt((*rect)[3])};
    if (Status st = ReadPivot(s, r.pivot, spriteWho); !st) return MakeError(st.error());
    if (Status st = ReadBorder(s, r.border, spriteWho); !st) return MakeError(st.error());
    regions.push_back(std::move(r));
  }
  return regions;
}

// What both recipe readers produce: the assets in packing order, with their bytes already loaded,
// and a bundle name that stays empty when the source gives none.
struct Recipe {
  std::string name;
  std::vector<AssetSource> assets;
};

// Loads the recipe and the files it lists, keeping the list's order, and stops at the first error.
// Messages give an asset's index until its name is settled, and the name from then on.
Result<Recipe> LoadRecipe(const fs::path& folder, const fs::path& recipePath) {
  auto bytes = ReadFile(recipePath);
  if (!bytes) return MakeError(bytes.error());
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests
  // for.
  json doc = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return MakeError("the recipe is not a JSON object");
  Recipe recipe;
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) return MakeError("the recipe's \"name\" must be text");
    recipe.name = it->get<std::string>();
  }
  auto list = doc.find("assets");
  if (list == doc.end() || !list->is_array()) return MakeError("the recipe has no \"assets\" list");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    const std::string who = "recipe asset " + std::to_string(i);
    if (!item.is_object() || !item.contains("file") || !item["file"].is_string()) {
      return MakeError(who + ": needs a \"file\"");
    }
    const std::string file = item["file"].get<std::string>();
    auto path = FileInFolder(folder, file);
    if (!path) return MakeError(who + ": " + path.error());
    AssetSource a;
    // The extension only sets a default, and its case matters: "a.png" starts as a sprite, "a.PNG"
    // as text. A sheet is not guessed from the files here; it needs "kind": "sheet".
    std::string kind = fs::path(file).extension() == ".png" ? "sprite" : "text";
    if (auto k = item.find("kind"); k != item.end()) {
      if (!k->is_string() || !ParseBundleAssetKind(k->get<std::string>())) {
        return MakeError(who + ": \"kind\" must be \"text\", \"sprite\" or \"sheet\"");
      }
      kind = k->get<std::string>();
    }
    // kind is either one of the two words chosen above or has just passed this same parser, which
    // is why the result is used without a test.
    a.kind = *ParseBundleAssetKind(kind);
    // Text keeps its extension and pictures lose it: "ui/help.txt" becomes "help.txt" and
    // "ui/icon.png" becomes "icon". The subfolder is dropped, so files of the same name in two
    // subfolders need an explicit "name" to avoid a duplicate.
    a.name =
        a.kind == BundleAssetKind::Text ? fs::path(file).filename().string() : fs::path(file).stem().string();
    if (auto n = item.find("name"); n != item.end()) {
      if (!n->is_string()) return MakeError(who + ": \"name\" must be text");
      a.name = n->get<std::string>();
    }
    auto data = ReadFile(*path);
    if (!data) return MakeError(who + ": " + data.error());
    a.bytes = std::move(*data);
    const std::string named = "recipe asset '" + a.name + "'";
    // "pivot" and "border" on the asset itself are read for sprites only. A sheet carries them on
    // its regions, and elsewhere the keys are ignored.
    if (a.kind == BundleAssetKind::Sprite) {
      if (Status st = ReadPivot(item, a.pivot, named); !st) return MakeError(st.error());
      if (Status st = ReadBorder(item, a.border, named); !st) return MakeError(st.error());
    } else if (a.kind == BundleAssetKind::Sheet) {
      auto sprites = item.find("sprites");
      if (sprites == item.end()) return MakeError(named + ": a sheet needs \"sprites\"");
      auto regions = ReadRegions(*sprites, named);
      if (!regions) return MakeError(regions.error());
      a.regions = std::move(*regions);
    }
    recipe.assets.push_back(std::move(a));
  }
  return recipe;
}

// The folder convention: the files directly inside the folder, in byte order
// of their names; "X.png" is the sprite "X", or the sheet "X" when
// "X.sheet.json" lists its sprites; any other file is a text asset named by
// its file name. Hidden files and subfolders are left out.
Result<Recipe> RecipeFromFolder(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::string> files;
  // increment(ec) reports trouble through ec instead of throwing. The loop then stops, and the
  // check after it turns ec into an error, so a half-listed folder is not packed as if it were
  // complete.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.') files.push_back(name);
  }
  if (ec) return MakeError("cannot list '" + folder.string() + "': " + ec.message());
  // Directory order differs between file systems, so sorting is what makes the bundle's bytes
  // repeatable. The binary search in has() depends on it too.
  std::sort(files.begin(), files.end());
  const auto has = [&](const std::string& f) { return std::binary_search(files.begin(), files.end(), f); };
  const std::string sheetSuffix = ".sheet.json";
  Recipe recipe;
  for (const std::string& file : files) {
    // The size test comes first so that the subtraction cannot wrap on names shorter than the
    // suffix.
    const bool isSheetList =
        file.size() > sheetSuffix.size() &&
        file.compare(file.size() - sheetSuffix.size(), sheetSuffix.size(), sheetSuffix) == 0;
    if (isSheetList) {
      // "hero.sheet.json" needs "hero.png" beside it. Without this check, a list left over after
      // its picture was renamed would be skipped silently by the continue below.
      if (!has(file.substr(0, file.size() - sheetSuffix.size()) + ".png")) {
        return MakeError("'" + file + "' describes a sheet without its picture");
      }
      continue;  // read with its picture
    }
    auto data = ReadFile(folder / file);
    if (!data) return MakeError(data.error());
    AssetSource a;
    a.bytes = std::move(*data);
    const fs::path p(file);
    if (p.extension() == ".png") {
      a.name = p.stem().string();
      const std::string sheetFile = a.name + sheetSuffix;
      if (has(sheetFile)) {
        a.kind = BundleAssetKind::Sheet;
        auto listBytes = ReadFile(folder / sheetFile);
        if (!listBytes) return MakeError(listBytes.error());
        json doc = json::parse(listBytes->begin(), listBytes->end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites")) {
          return MakeError("'" + sheetFile + "' must be a JSON object with \"sprites\"");
        }
        auto regions = ReadRegions(doc["sprites"], "sheet '" + a.name + "'");
        if (!regions) return MakeError(regions.error());
        a.regions = std::move(*regions);
      } else {
        // A picture without a list keeps the default centre pivot and empty border; setting them
        // for a plain sprite takes a recipe.
        a.kind = BundleAssetKind::Sprite;
      }
    } else {
      a.kind = BundleAssetKind::Text;
      a.name = file;
    }
    recipe.assets.push_back(std::move(a));
  }
  return recipe;
}

// Writes the output as its last step, so a failure in reading or building leaves an existing
// bundle file untouched.
int Build(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::optional<std::string> nameOption;
  for (size_t i = 0; i < args.size(); ++i) {
    // The option may stand anywhere and takes the next argument whatever it looks like; if it is
    // repeated, the last one wins. Other arguments that begin with a dash, "-" included, count as
    // positional.
    if (args[i] == "--name") {
      if (i + 1 >= args.size()) {
        err << kUsage;
        return 2;
      }
      nameOption = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 3) {
    err << kUsage;
    return 2;
  }
  const fs::path folder = positional[0], outPath = positional[2];
  if (!fs::is_directory(folder)) {
    err << "bundler: '" << folder.string() << "' is not a folder\n";
    return 1;
  }
  // The recipe's own path is used as given, not relative to the content folder; only the files it
  // lists are looked up there.
  auto recipe = positional[1] == "-" ? RecipeFromFolder(folder) : LoadRecipe(folder, positional[1]);
  if (!recipe) {
    err << "bundler: " << recipe.error() << "\n";
    return 1;
  }
  // An empty name in the recipe counts as absent, but an empty --name is passed on for BuildBundle
  // to judge. With neither given, "out/ui.bundle" yields "ui".
  std::string name = nameOption              ? *nameOption
                     : !recipe->name.empty() ? recipe->name
                                             : outPath.stem().string();
  auto bytes = BuildBundle(name, recipe->assets);
  if (!bytes) {
    err << "bundler: " << bytes.error() << "\n";
    return 1;
  }
  if (Status s = WriteFile(outPath, *bytes); !s) {
    err << "bundler: " << s.error() << "\n";
    return 1;
  }
  out << "built bundle '" << name << "' with " << recipe->assets.size() << " assets, " << bytes->size()
      << " bytes: " << outPath.string() << "\n";
  return 0;
}

// Loads each asset through the call for its kind and goes on after a failure, so one run names all
// the broken assets. A single failure is enough for exit code 1.
int Inspect(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  auto opened = Bundle::OpenFile(args[0]);
  if (!opened) {
    err << "bundler: " << opened.error() << "\n";
    return 1;
  }
  Bundle& bundle = **opened;
  const auto assets = bundle.Describe();
  out << "bundle '" << bundle.name() << "', " << assets.size() << " assets\n";
  int failures = 0;
  for (const BundleAssetInfo& a : assets) {
    out << "  " << BundleAssetKindName(a.kind) << "  " << a.name;
    Status loaded;
    switch (a.kind) {
      case BundleAssetKind::Text: {
        out << "  (" << a.size << " bytes)";
        auto t = bundle.LoadTextAsset(a.name);
        if (!t) loaded = MakeError(t.error());
        break;
      }
      case BundleAssetKind::Sprite: {
        out << "  (" << a.width << "x" << a.height << ")";
        auto s = bundle.LoadSprite(a.name);
        if (!s) loaded = MakeError(s.error());
        break;
      }
      case BundleAssetKind::Sheet: {
        out << "  (" << a.width << "x" << a.height << ", " << a.sprites.size() << " sprites:";
        for (const auto& s : a.sprites) out << " " << s;
        out << ")";
        auto s = bundle.LoadSheet(a.name);
        if (!s) loaded = MakeError(s.error());
        break;
      }
    }
    // Ends the asset's line before its error is written, so the message does not break into the
    // listing when both streams are the same.
    out << "\n";
    if (!loaded) {
      err << "bundler: " << loaded.error() << "\n";
      ++failures;
    }
  }
  bundle.Release(true);
  if (failures) {
    err << "bundler: " << failures << " of " << assets.size() << " assets cannot be loaded\n";
    return 1;
  }
  return 0;
}

// Writes the manifest only after all inputs have been read, opened and hashed, so one bad file
// stops the command before the output is touched.
int Manifest(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kUsage;
    return 2;
  }
  const fs::path outPath = args[0];
  std::vector<ManifestItem> items;
  for (size_t i = 1; i < args.size(); ++i) {
    const fs::path path = args[i];
    auto bytes = ReadFile(path);
    if (!bytes) {
      err << "bundler: " << bytes.error() << "\n";
      return 1;
    }
    // Only real bundles go into the manifest.
    auto bundle = Bundle::OpenFromMemory(std::span<const uint8_t>(*bytes));
    if (!bundle) {
      err << "bundler: '" << path.string() << "': " << bundle.error() << "\n";
      return 1;
    }
    // The key is the file name with its extension but without its folder: "out/ui.bundle" is
    // listed as "ui.bundle". Two files of that name from different folders therefore clash, and
    // BuildManifest reports a duplicate. As Build's default name has no extension, such a file
    // also gets the note below, which does not fail the command.
    const std::string fileName = path.filename().string();
    if ((*bundle)->name() != fileName) {
      out << "note: the file '" << fileName << "' holds the bundle '" << (*bundle)->name()
          << "'; the manifest lists it under its file name\n";
    }
    (*bundle)->Release(true);
    // The hash covers the whole file, taken from the same buffer that was just opened as a bundle,
    // so a file changed on disk in between cannot slip in.
    items.push_back({fileName, Hash128::Of(*bytes)});
  }
  // Unlike the names it lists, the manifest's own name drops the extension: "Android.bundle" gives
  // "Android".
  const std::string name = outPath.stem().string();
  auto bytes = BuildManifest(name, items);
  if (!bytes) {
    err << "bundler: " << bytes.error() << "\n";
    return 1;
  }
  if (Status s = WriteFile(outPath, *bytes); !s) {
    err << "bundler: " << s.error() << "\n";
    return 1;
  }
  for (const auto& item : items) out << item.hash.ToHex() << "  " << item.bundleName << "\n";
  out << "wrote manifest '" << name << "' with " << items.size() << " bundles: " << outPath.string() << "\n";
  return 0;
}

}  // namespace

// Asking for help is a success, printed to out with code 0. Giving no arguments is misuse, so the
// same text goes to err with code 2.
int RunBundler(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string& command = args[0];
  auto rest = args.subspan(1);
  // A matching command returns from inside the try, so reaching the code after it means that no
  // command had that name. Calls without an error_code, such as is_directory in Build, can throw
  // and end up in the handler.
  try {
    if (command == "build") return Build(rest, out, err);
    if (command == "inspect") return Inspect(rest, out, err);
    if (command == "manifest") return Manifest(rest, out, err);
  } catch (const std::exception& e) {
    // Filesystem and JSON errors the checks above did not foresee.
    err << "bundler: " << e.what() << "\n";
    return 1;
  }
  err << "bundler: unknown command '" << command << "'\n" << kUsage;
  return 2;
}

}  // namespace sw::bundler
