#include "tools/contentgen/Plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>

namespace sw::contentgen {

std::string PuzzlePlan::BundleName() const {
  switch (kind) {
    case PuzzleKind::Daily:
      return "daily" + id;
    case PuzzleKind::Monthly:
      return "monthly" + id;
    default:
      return "puzzle" + id;
  }
}

std::string PuzzlePlan::ServerPath() const {
  switch (kind) {
    case PuzzleKind::Daily:
      return "daily_challenges/" + BundleName();
    case PuzzleKind::Monthly:
      return "monthly_puzzles/" + BundleName();
    default:
      return "puzzles/" + BundleName();
  }
}

int PuzzlePlan::Width() const {
  if (kind == PuzzleKind::Racer) return kRacePictureWidth * pictures;
  return landscape ? kPortraitHeight : kPortraitWidth;
}

int PuzzlePlan::Height() const {
  if (kind == PuzzleKind::Racer) return kRacePictureHeight;
  return landscape ? kPortraitWidth : kPortraitHeight;
}

const PuzzlePlan& ContentPlan::Find(const std::string& id, PuzzleKind kind) const {
  // Normal, featured and race puzzles share one namespace; daily and monthly have their own.
  const auto space = [](PuzzleKind k) {
    return k == PuzzleKind::Daily ? 1 : k == PuzzleKind::Monthly ? 2 : 0;
  };
  for (const auto& p : puzzles)
    if (p.id == id && space(p.kind) == space(kind)) return p;
  throw std::runtime_error("no puzzle " + id);
}

std::string CategoryKey(const std::string& name) {
  std::string key = "category_";
  for (char c : name) {
    if (c == ' ') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

std::string TrimSpaces(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

std::string ThumbnailSpriteName(const std::string& appUid) {
  return "thumb_" + appUid;
}

// A stream of its own, so the objects the plan picked (and the tests and
// scripts that name them) stay what they are.
void ApplyDifficulty(PuzzlePlan& p, double level) {
  p.difficulty = DifficultyAt(level);
  const Difficulty& d = p.difficulty;
  const ThemeRange range = RangeOf(p.theme);
  // Race pictures are 1024 high: their objects are drawn a fifth smaller.
  const double scale = range.sizeScale * (p.kind == PuzzleKind::Racer ? 0.8 : 1.0);
  const int maxTurn = std::min(d.maxTurn, range.maxTurn);
  Random rng(Random::SeedFrom("difficulty/" + p.BundleName()));
  p.setSize = static_cast<int>(std::lround(rng.Int(d.minSize, d.maxSize) * scale));
  // A race's targets vary more in size (nine fish, large and small), still
  // within their class's step.
  const double spread = p.kind == PuzzleKind::Racer ? 0.09 : 0.04;
  for (HiddenSpec& h : p.hidden) {
    h.size = static_cast<int>(
        std::lround(p.setSize * SizeFactor(Object(h.key).size) * rng.Range(1 - spread, 1 + spread)));
    h.rotation = 0;
    if (rng.Chance(d.turnShare)) h.rotation = rng.Int(10, std::max(10, maxTurn)) * (rng.Chance(0.5) ? 1 : -1);
    if (Object(h.key).habit == Habit::Drives) h.rotation = 0;  // cars keep their wheels on the road
  }
}

const std::vector<Hunt>& Hunts() {
  static const std::vector<Hunt> kHunts = {
      {Theme::Town,
       3,
       {"car", "bus", "taxi", "police car", "fire engine", "ambulance", "truck", "tram", "motor scooter"},
       {"car", "bus", "truck"},
       {"bicycle", "scooter", "shopping cart"}},
      {Theme::Sea,
       2,
       {"fish", "tropical fish", "blowfish"},
       {"fish", "tropical fish", "blowfish"},
       {"shark", "whale", "dolphin"}},
      {Theme::Forest, 4, {"mushroom"}, {"mushroom"}, {}},
      {Theme::Space, 3, {"planet", "earth"}, {"planet"}, {"full moon", "moon"}},
  };
  return kHunts;
}

std::vector<HiddenSpec> PickHunt(Random& rng, const Hunt& hunt, int count) {
  std::vector<std::string> keys;
  const auto recolour = [&](const std::string& k) {
    return std::find(hunt.recolour.begin(), hunt.recolour.end(), k) != hunt.recolour.end();
  };
  // Every kind once, then the ones that come in other colours in turn.
  for (const auto& k : hunt.kind)
    if (static_cast<int>(keys.size()) < count) keys.push_back(k);
  for (std::size_t i = 0; static_cast<int>(keys.size()) < count; ++i) {
    if (hunt.recolour.empty()) throw std::runtime_error("a hunt too short for its race");
    keys.push_back(hunt.recolour[i % hunt.recolour.size()]);
  }
  std::vector<std::string> rest(keys.begin() + 1, keys.end());
  rng.Shuffle(rest);
  std::copy(rest.begin(), rest.end(), keys.begin() + 1);
  std::map<std::string, int> total, seen;
  for (const auto& k : keys) ++total[k];
  std::vector<HiddenSpec> out;
  for (const auto& k : keys) {
    HiddenSpec h;
    h.key = k;
    const int n = seen[k]++;
    h.name = total[k] > 1 ? fmt::format("{}#{}", k, n + 1) : k;
    // Copies spread round the colour wheel; the first keeps the art's own colours.
    if (n > 0 && recolour(k)) h.hue = 360.0 * n / total[k] + rng.Range(-12, 12);
    out.push_back(h);
  }
  return out;
}

namespace {

// Picks the hidden objects of one picture: distinct objects of the theme, one
// of them twice under a shared label ("apple#1", "apple#2") in every other
// puzzle, about a third of them turned.
std::vector<HiddenSpec> PickHidden(Random& rng, Theme theme, int count, bool pair, int minSize, int maxSize) {
  std::vector<std::string> pool = ThemeObjects(theme);
  rng.Shuffle(pool);
  const int distinct = pair ? count - 1 : count;
  if (distinct > static_cast<int>(pool.size())) throw std::runtime_error("theme pool too small");
  std::vector<HiddenSpec> out;
  for (int i = 0; i < distinct; ++i) {
    HiddenSpec h;
    h.key = pool[static_cast<std::size_t>(i)];
    h.name = h.key;
    h.size = rng.Int(minSize, maxSize);
    out.push_back(h);
  }
  if (pair) {
    const auto which = static_cast<std::size_t>(rng.Int(0, distinct - 1));
    HiddenSpec twin = out[which];
    out[which].name = twin.key + "#1";
    twin.name = twin.key + "#2";
    twin.size = rng.Int(minSize, maxSize);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(rng.Int(0, static_cast<int>(out.size()))), twin);
  }
  // At least one turned object per picture, about a third in all.
  bool anyTurned = false;
  for (auto& h : out) {
    if (rng.Chance(0.33)) {
      h.rotation = rng.Range(15, 40) * (rng.Chance(0.5) ? 1 : -1);
      h.rotation = static_cast<double>(static_cast<int>(h.rotation));  // whole degrees in the file
      anyTurned = true;
    }
  }
  if (!anyTurned) out.front().rotation = 25;
  return out;
}

struct CategorySeed {
  std::string name, type, en, es;
  Theme theme;
  int puzzles;
};

ContentPlan MakePlan() {
  ContentPlan plan;
  int nextUid = 1;
  const auto newAppUid = [&] { return fmt::format("{:05d}", nextUid++); };

  // Page order. Index 0 is the featured page; its entries are puzzles of the
  // starter-pack categories that follow it.
  const std::vector<CategorySeed> seeds = {
      {"Featured", "Featured", "Featured", "Destacados", Theme::Sky, 0},
      {"Sky", "Normal", "Sky", "Cielo", Theme::Sky, 6},
      {"Sea Animals", "Normal", "Sea Animals", "Animales marinos", Theme::Sea, 6},
      {"Forest", "Normal", "Forest", "Bosque", Theme::Forest, 6},
      {"Farm", "Normal", "Farm", "Granja", Theme::Farm, 6},
      {"Kitchen", "Normal", "Kitchen", "Cocina", Theme::Kitchen, 5},
      {"Races", "Racer", "Races", "Carreras", Theme::Town, 4},
      {"Space", "Normal", "Space", "Espacio", Theme::Space, 5},
      {"Town", "Normal", "Town", "Ciudad", Theme::Town, 5},
      {"Garden", "Normal", "Garden", "Jardín", Theme::Garden, 5},
      {"Seasonal", "Normal", "Seasons", "Estaciones", Theme::Spring, 8},
      {"Playroom", "Normal", "Playroom", "Cuarto de juegos", Theme::Playroom, 5},
      {"Party", "Normal", "Party", "Fiesta", Theme::Party, 4},
      {"Beach", "Normal", "Beach", "Playa", Theme::Beach, 4},
  };

  int uid = 1;
  for (std::size_t ci = 0; ci < seeds.size(); ++ci) {
    const CategorySeed& seed = seeds[ci];
    CategoryPlan cat{seed.name, seed.type, uid++, {}, seed.en, seed.es};
    const bool starter = static_cast<int>(ci) < kStarterCategories;
    Random rng(Random::SeedFrom("category/" + seed.name));
    for (int i = 0; i < seed.puzzles; ++i) {
      PuzzlePlan p;
      p.id = newAppUid();
      p.starter = starter;
      p.theme = seed.theme;
      if (seed.type == "Racer") {
        const Hunt& hunt = Hunts()[static_cast<std::size_t>(i) % Hunts().size()];
        p.kind = PuzzleKind::Racer;
        p.theme = hunt.theme;
        p.landscape = true;
        p.pictures = hunt.pictures;
        const int count = std::min(15, 4 * p.pictures + 1);
        p.hidden = PickHunt(rng, hunt, count);
        for (const auto& k : hunt.kind) p.shun.push_back(k);
        for (const auto& k : hunt.alike) p.shun.push_back(k);
      } else {
        if (seed.name == "Seasonal") {
          static const char* kSeasons[] = {"Summer", "Fall", "Winter", "Spring"};
          static const Theme kSeasonThemes[] = {Theme::Summer, Theme::Fall, Theme::Winter, Theme::Spring};
          p.season = kSeasons[i % 4];
          p.theme = kSeasonThemes[i % 4];
        }
        p.landscape = (i % 3) == 1;
        // Counts run over the whole allowed range: 6 in the first puzzle of a
        // category, up to 15 in the last ones.
        const int count = i == 0 ? 6 : std::min(15, 7 + i + rng.Int(0, 3));
        p.hidden = PickHidden(rng, p.theme, count, i % 2 == 1, 140, 200);
      }
      cat.entries.push_back(p.id);
      plan.puzzles.push_back(std::move(p));
    }
    plan.categories.push_back(std::move(cat));
  }

  // The difficulty curve runs over the catalogue order: every category after
  // the featured page is one step, and the puzzles of a category rise within
  // their step.
  {
    const int steps = static_cast<int>(plan.categories.size()) - 1;
    for (int rank = 0; rank < steps; ++rank) {
      const CategoryPlan& cat = plan.categories[static_cast<std::size_t>(rank) + 1];
      const int n = static_cast<int>(cat.entries.size());
      for (int i = 0; i < n; ++i) {
        auto it = std::find_if(plan.puzzles.begin(), plan.puzzles.end(), [&](const PuzzlePlan& p) {
          return p.id == cat.entries[static_cast<std::size_t>(i)] && p.kind != PuzzleKind::Daily &&
                 p.kind != PuzzleKind::Monthly;
        });
        if (it != plan.puzzles.end()) ApplyDifficulty(*it, (rank + static_cast<double>(i) / n) / steps);
      }
    }
  }

  // Featured: fourteen puzzles of the starter-pack categories (the page shows ten).
  CategoryPlan& featured = plan.categories.front();
  for (std::size_t ci = 1; ci <= 5; ++ci) {
    const auto& entries = plan.categories[ci].entries;
    for (std::size_t i = 0; i < 3 && featured.entries.size() < 14; ++i)
      featured.entries.push_back(entries[i * 2]);
  }

  // Daily challenges and monthly puzzles live on the content server only.
  const std::vector<std::pair<std::string, Theme>> dailies = {
      {"1001", Theme::Farm}, {"1002", Theme::Sea}, {"1003", Theme::Playroom}};
  const std::vector<std::pair<std::string, Theme>> monthlies = {{"202501", Theme::Winter},
                                                                {"202502", Theme::Garden}};
  for (const auto& [id, theme] : dailies) {
    Random rng(Random::SeedFrom("daily/" + id));
    PuzzlePlan p;
    p.kind = PuzzleKind::Daily;
    p.id = id;
    p.theme = theme;
    p.hidden = PickHidden(rng, theme, 10, true, 140, 200);
    ApplyDifficulty(p, 0.45);  // a daily challenge is for every child: the middle of the curve
    plan.puzzles.push_back(std::move(p));
  }
  for (const auto& [id, theme] : monthlies) {
    Random rng(Random::SeedFrom("monthly/" + id));
    PuzzlePlan p;
    p.kind = PuzzleKind::Monthly;
    p.id = id;
    p.theme = theme;
    p.landscape = id == "202502";
    p.hidden = PickHidden(rng, theme, 12, true, 140, 200);
    ApplyDifficulty(p, 0.55);
    plan.puzzles.push_back(std::move(p));
  }
  return plan;
}

}  // namespace

const ContentPlan& Plan() {
  static const ContentPlan kPlan = MakePlan();
  return kPlan;
}

}  // namespace sw::contentgen
