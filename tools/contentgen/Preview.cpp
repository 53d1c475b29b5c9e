/*
 * Draws PNG sheets on which the generated pictures can be checked by eye: contact sheets of the
 * plan, themes at three levels, and the palette by theme. DrawPuzzle serves the first two; it
 * takes box positions from the finished definition, box sizes from the regions and visible shares
 * from the composition, so a mismatch between them shows on the sheet. Plans and outputs are
 * matched by index alone and must have the same order. File names are all derived from the one
 * output path.
 */
#include "tools/contentgen/Preview.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/contentgen/UiArt.h"

namespace sw::contentgen {

namespace {

constexpr int kCellWidth = 640;  // a portrait picture's width on the sheet
constexpr int kLabelHeight = 40;
// Must equal columns times rows in WriteContactSheets (4 x 3), or pictures would be left out or
// run off the page.
constexpr int kPerSheet = 12;

// Draws one picture scaled by `scale` at (x, y) with every box of its definition.
void DrawPuzzle(cairo_t* cr, const PuzzlePlan& plan, const PuzzleOutput& out, double x, double y,
                double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The inner save confines the scaling to the picture. Boxes and labels are then drawn in sheet
  // pixels, so lines and text keep their size whatever the scale.
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, out.composition.picture.Raw(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);

  std::map<std::string, PixelRect> sizes;
  // Regions are named with "_" for blanks while the definition keeps the blanks, hence TrimSpaces
  // in the lookup below. A definition entry without a region makes `at` throw.
  for (const auto& e : out.regions) sizes[e.name] = e.rect;
  const auto doc = nlohmann::json::parse(out.definition);
  cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 13);
  std::map<std::string, double> visible;
  for (const auto& o : out.composition.objects) visible[o.name] = o.visible;
  for (const auto& e : doc["hidden_objects"]) {
    const std::string name = e["name"];
    if (name == "bgd") continue;
    // A name the composition does not hold is shown as fully in view.
    const double shown = visible.count(name) ? visible[name] : 1.0;
    // The definition's x and y lie 5 picture pixels inside the region's corner, so they are moved
    // back before scaling: at 640 / 1536, x = 101 lands at 96 * 0.4167 = 40.
    const double bx = (e["x"].get<double>() - 5.0) * scale, by = (e["y"].get<double>() - 5.0) * scale;
    const PixelRect size = sizes.at(TrimSpaces(name));
    cairo_rectangle(cr, bx, by, size.w * scale, size.h * scale);
    // Magenta for objects in full view, orange for tucked ones, with the share in view.
    const bool tucked = shown < 1.0;
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, tucked ? 0.95 : 1, tucked ? 0.45 : 0, tucked ? 0 : 0.4);
    cairo_stroke(cr);
    // Rounded down, so an object 99.6 % in view reads 99 % and an orange box never claims 100 %.
    std::string label = fmt::format("{} {:.0f}%", name, std::floor(shown * 100));
    if (e.contains("rotation")) label += fmt::format(" ({:g}°)", e["rotation"].get<double>());
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.c_str(), &ext);
    // The strip is as wide as the measured text plus 3 pixels on either side, and sits on the
    // box's top edge.
    cairo_rectangle(cr, bx, by - 16, ext.x_advance + 6, 16);
    cairo_set_source_rgba(cr, tucked ? 0.95 : 1, tucked ? 0.45 : 0, tucked ? 0 : 0.4, 0.85);
    cairo_fill(cr);
    cairo_move_to(cr, bx + 3, by - 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, label.c_str());
  }
  cairo_restore(cr);
  cairo_set_font_size(cr, 22);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
  cairo_move_to(cr, x, y - 12);
  const std::string title =
      fmt::format("{}  {}  {} objects  level {:.2f}  {} decoys{}", plan.BundleName(), ThemeName(plan.theme),
                  plan.hidden.size(), plan.difficulty.level, out.composition.decoys.size(),
                  plan.season.empty() ? "" : "  " + plan.season);
  cairo_show_text(cr, title.c_str());
}

// Index 0 keeps the path as given; "out/sheet.png" with index 1 becomes "out/sheet-2.png".
std::string SheetPath(const std::string& outPng, int index) {
  if (index == 0) return outPng;
  const std::filesystem::path p(outPng);
  return (p.parent_path() / fmt::format("{}-{}{}", p.stem().string(), index + 1, p.extension().string()))
      .string();
}

std::string_view HabitName(Habit habit) {
  switch (habit) {
    case Habit::Stands:
      return "stands";
    case Habit::Perches:
      return "perches";
    case Habit::Flies:
      return "flies";
    case Habit::Swims:
      return "swims";
    case Habit::Bobs:
      return "bobs";
    case Habit::Drives:
      return "drives";
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new habit has no name here.
  return "";
}

}  // namespace

int WriteObjectSheet(Twemoji& art, const std::string& outPng) {
  // Every theme's list in a row, each object drawn at its size class, so a
  // cut picture or a class out of order shows at a glance.
  constexpr int kUnit = 110, kCell = 190, kPerRow = 13, kTitle = 44;
  // The page must be sized before drawing, so this loop repeats the steps of y below and both must
  // change together. A theme of 14 objects takes (14 + 12) / 13 = 2 rows, so 44 + 2 * 220 = 484
  // pixels.
  int height = 20;
  for (Theme t : kThemes) {
    const int n = static_cast<int>(ThemeObjects(t).size());
    height += kTitle + ((n + kPerRow - 1) / kPerRow) * (kCell + 30);
  }
  Surface page(kPerRow * kCell + 40, height);
  Context cr(page);
  cairo_set_source_rgb(cr, 0.93, 0.95, 0.9);
  cairo_paint(cr);
  cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  double y = 20;
  for (Theme t : kThemes) {
    cairo_set_font_size(cr, 28);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 20, y + 32);
    cairo_show_text(cr, std::string(ThemeName(t)).c_str());
    y += kTitle;
    const auto& keys = ThemeObjects(t);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const ObjectArt& o = Object(keys[i]);
      const double x = 20 + static_cast<double>(i % kPerRow) * kCell;
      const double top = y + static_cast<double>(i / kPerRow) * (kCell + 30);
      const int side = static_cast<int>(std::lround(kUnit * SizeFactor(o.size)));
      const Surface s = art.Render(o.code, side);
      // Centred across the cell and standing on its bottom edge, so sizes compare along one
      // baseline: a side of 110 goes 40 pixels in and 80 down.
      Blit(page, s, static_cast<int>(x + (kCell - side) / 2.0), static_cast<int>(top + kCell - side));
      cairo_set_font_size(cr, 15);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
      cairo_move_to(cr, x + 4, top + kCell + 16);
      cairo_show_text(cr, fmt::format("{} {} {}", o.key, SizeClassName(o.size), HabitName(o.habit)).c_str());
    }
    y += static_cast<double>((keys.size() + kPerRow - 1) / kPerRow) * (kCell + 30);
  }
  const std::filesystem::path p(outPng);
  WriteFileBytes(
      (p.parent_path() / fmt::format("{}-objects{}", p.stem().string(), p.extension().string())).string(),
      EncodePng(page, true));
  return 0;
}

int WriteLevelSheets(const std::vector<PuzzlePlan>& samples, const std::vector<PuzzleOutput>& outputs,
                     const std::string& outPng) {
  const double scale = static_cast<double>(kCellWidth) / kPortraitWidth;
  // Cells are cut for portrait pictures; a landscape one would be 853 pixels wide in a 640 pixel
  // cell.
  const int cellW = kCellWidth, cellH = static_cast<int>(kPortraitHeight * scale) + kLabelHeight;
  constexpr int kLevels = 3, kThemesPerSheet = 3;
  // Samples come theme by theme with three levels each; the division drops an incomplete last
  // group.
  const std::size_t themes = samples.size() / kLevels;
  int sheets = 0;
  for (std::size_t first = 0; first < themes; first += kThemesPerSheet, ++sheets) {
    const std::size_t rows = std::min<std::size_t>(kThemesPerSheet, themes - first);
    Surface page(kLevels * (cellW + 20) + 20, static_cast<int>(rows) * (cellH + 20) + 20);
    Context cr(page);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    for (std::size_t r = 0; r < rows; ++r) {
      for (int l = 0; l < kLevels; ++l) {
        // Row 1, column 2 of the second sheet (first = 3) is sample (3 + 1) * 3 + 2 = 14.
        const std::size_t i = (first + r) * kLevels + static_cast<std::size_t>(l);
        DrawPuzzle(cr, samples[i], outputs[i], 20 + l * (cellW + 20),
                   20 + kLabelHeight + static_cast<double>(r) * (cellH + 20), scale);
      }
    }
    const std::filesystem::path p(outPng);
    WriteFileBytes((p.parent_path() /
                    fmt::format("{}-levels-{}{}", p.stem().string(), sheets + 1, p.extension().string()))
                       .string(),
                   EncodePng(page, true));
  }
  std::printf("contentgen: %d sheets of every theme at three levels\n", sheets);
  return 0;
}

int WriteContactSheets(const ContentPlan& plan, const std::vector<PuzzleOutput>& outputs,
                       const std::string& outPng, Twemoji& art) {
  // Indices are kept rather than copies, because each one finds both the plan and its output.
  std::vector<std::size_t> pictures, races;
  for (std::size_t i = 0; i < plan.puzzles.size(); ++i)
    (plan.puzzles[i].kind == PuzzleKind::Racer ? races : pictures).push_back(i);

  int sheet = 0;
  const double scale = static_cast<double>(kCellWidth) / kPortraitWidth;
  // The picture area is a square of the longer side, 853 pixels, so portrait and landscape both
  // fit.
  const int cellW = static_cast<int>(kPortraitHeight * scale), cellH = cellW + kLabelHeight;
  // `sheet` runs on past this loop. With 30 pictures the sheets take indices 0 to 2, the races 3
  // ("-4") and the interface art 4 ("-5").
  for (std::size_t start = 0; start < pictures.size(); start += kPerSheet, ++sheet) {
    const int columns = 4, rows = 3;
    Surface page(columns * (cellW + 20) + 20, rows * (cellH + 20) + 20);
    Context cr(page);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    for (std::size_t k = 0; k < kPerSheet && start + k < pictures.size(); ++k) {
      const std::size_t i = pictures[start + k];
      const double x = 20 + static_cast<double>(k % columns) * (cellW + 20);
      const double y = 20 + kLabelHeight + static_cast<double>(k / columns) * (cellH + 20);
      DrawPuzzle(cr, plan.puzzles[i], outputs[i], x, y, scale);
    }
    WriteFileBytes(SheetPath(outPng, sheet), EncodePng(page, true));
  }
  {
    const double raceScale = 0.3;
    // Races share one sheet, as wide as the longest strip: four pictures give 6144 * 0.3 = 1843,
    // plus 40 for margins. Each height is cut to whole pixels while y below advances by the exact
    // 367.2; the bottom margin takes up the difference.
    int width = 0, height = 20;
    for (std::size_t i : races) {
      width = std::max(width, static_cast<int>(plan.puzzles[i].Width() * raceScale) + 40);
      height += static_cast<int>(kRacePictureHeight * raceScale) + kLabelHeight + 20;
    }
    Surface page(width, height);
    Context cr(page);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    double y = 20 + kLabelHeight;
    for (std::size_t i : races) {
      DrawPuzzle(cr, plan.puzzles[i], outputs[i], 20, y, raceScale);
      // Picture edges of the strip.
      cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
      // Only inner edges get a line, so three pictures have two, each 2 pixels wide and centred on
      // the joint.
      for (int s = 1; s < plan.puzzles[i].pictures; ++s) {
        cairo_rectangle(cr, 20 + s * kRacePictureWidth * raceScale - 1, y, 2, kRacePictureHeight * raceScale);
      }
      cairo_fill(cr);
      y += kRacePictureHeight * raceScale + kLabelHeight + 20;
    }
    WriteFileBytes(SheetPath(outPng, sheet), EncodePng(page, true));
    ++sheet;
  }
  {
    // The interface art, each piece at its own size with its name.
    const std::vector<UiPicture> ui = DrawUiArt(art);
    const int width = 2400;
    int x = 20, y = 50, row = 0;
    // Places are settled in a first pass because the page height is known only once all rows have
    // wrapped; places[i] belongs to ui[i].
    std::vector<std::pair<int, int>> places;
    for (const auto& p : ui) {
      if (x + p.surface.Width() > width - 20) {
        x = 20;
        // The tallest piece of the row sets the step, and the extra 50 leaves room for the next
        // row's names, drawn 8 pixels above their pieces. A row 300 high at y = 50 puts the next
        // at 400.
        y += row + 50;
        row = 0;
      }
      places.emplace_back(x, y);
      x += p.surface.Width() + 30;
      row = std::max(row, p.surface.Height());
    }
    // The last row never wraps, so its height is added here.
    Surface page(width, y + row + 30);
    Context cr(page);
    cairo_set_source_rgb(cr, 0.62, 0.8, 0.95);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 18);
    for (std::size_t i = 0; i < ui.size(); ++i) {
      Blit(page, ui[i].surface, places[i].first, places[i].second);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
      cairo_move_to(cr, places[i].first, places[i].second - 8);
      cairo_show_text(cr, ui[i].name.c_str());
    }
    WriteFileBytes(SheetPath(outPng, sheet), EncodePng(page, true));
    ++sheet;
  }
  std::printf("contentgen: %d contact sheets from %s\n", sheet, outPng.c_str());
  return 0;
}

}  // namespace sw::contentgen
