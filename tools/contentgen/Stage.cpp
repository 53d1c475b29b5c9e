/*
 * Builds the layer between backdrop and foreground for one theme, and returns a Stage that tells
 * where things may later be put: zones, ledges, weights and, for some themes, a horizon.
 * DrawMidground picks positions and sizes from the shared random stream, so the order of those
 * calls decides the picture. Wall furniture is painted at once; trees, props and other standing
 * things are queued in Midground with the height of their bottom and painted last, sorted from
 * back to front. The helpers draw single pieces of furniture or scenery, and some return the
 * ledges that go with what they drew.
 */
#include "tools/contentgen/Stage.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/contentgen/Drawing.h"
#include "tools/contentgen/Shapes.h"

namespace sw::contentgen {

namespace {

using namespace drawing;

// Twemoji art used as scenery (none of it is a palette object).
constexpr const char* kTreeArt = "1f333";   // deciduous tree
constexpr const char* kChairArt = "1fa91";  // chair
constexpr const char* kCouchArt = "1f6cb";  // couch

// Midground things are collected first and drawn from the back (highest
// ground) to the front, so a bush lower in the picture stands before a tree.
class Midground {
 public:
  Midground(cairo_t* cr, Random& rng, const std::set<std::string>& avoid)
      : cr_(cr), rng_(rng), avoid_(avoid) {}

  // Queues a drawing. The seed is taken from the shared stream now, so the later sort can change
  // the painting order without changing what an item looks like. The callback runs only in Draw,
  // after the caller's loop variables are gone: capture those by value. Each call advances the
  // stream by one value, so an extra item shifts every later random choice.
  void Add(double bottom, std::function<void(cairo_t*, Random&)> draw) {
    items_.push_back({bottom, rng_.Next(), std::move(draw)});
  }

  // A prop without a look-alike key is always allowed; one with a key is refused when that object
  // is in the avoided set.
  bool Allowed(Prop p) const {
    const char* key = InfoOf(p).lookAlike;
    return key == nullptr || avoid_.count(key) == 0;
  }

  // Works on its own copy of the list and keeps the order of what remains. The result can be
  // empty, which Scatter and OnLedge check before they pick from it.
  std::vector<Prop> Only(std::vector<Prop> props) const {
    props.erase(std::remove_if(props.begin(), props.end(), [&](Prop p) { return !Allowed(p); }), props.end());
    return props;
  }

  // `count` props of the given kinds standing with their bottoms between y0 and y1.
  void Scatter(int count, const std::vector<Prop>& kinds, double x0, double x1, double y0, double y1,
               double hMin, double hMax) {
    const std::vector<Prop> allowed = Only(kinds);
    if (allowed.empty()) return;
    for (int i = 0; i < count; ++i) {
      const Prop p = rng_.Pick(allowed);
      const double h = rng_.Range(hMin, hMax), w = h * InfoOf(p).aspect;
      // Up to 30% of a prop may hang over either end. With x0 = 0, x1 = 1536 and w = 100, x runs
      // from -30 to 1466, so the right edge reaches 1566 at most.
      const double x = rng_.Range(x0 - w * 0.3, x1 - w * 0.7), bottom = rng_.Range(y0, y1);
      Add(bottom, [=](cairo_t* cr, Random& r) { DrawPropShape(cr, p, x, bottom - h, w, h, r); });
    }
  }

  // Props standing on a ledge.
  void OnLedge(const Ledge& l, int count, const std::vector<Prop>& kinds, double hMin, double hMax) {
    // Props on one ledge share the same bottom and so are painted in the order they were added;
    // nothing keeps them from overlapping.
    const std::vector<Prop> allowed = Only(kinds);
    if (allowed.empty()) return;
    for (int i = 0; i < count; ++i) {
      const Prop p = rng_.Pick(allowed);
      const double h = rng_.Range(hMin, hMax), w = h * InfoOf(p).aspect;
      // A prop wider than the ledge is dropped, not tried again, so fewer than `count` may appear.
      // The test also keeps the range for x below from turning round.
      if (l.x1 - l.x0 < w) continue;
      // The prop sinks 2 pixels below the ledge line, so that no gap shows under it.
      const double x = rng_.Range(l.x0, l.x1 - w), bottom = l.y + 2;
      Add(bottom, [=](cairo_t* cr, Random& r) { DrawPropShape(cr, p, x, bottom - h, w, h, r); });
    }
  }

  void Draw() {
    // The sort must be stable: many items share a bottom, such as a row of lamp posts or waves,
    // and these keep the order in which they were added.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.bottom < b.bottom; });
    for (auto& item : items_) {
      // Each item gets a fresh generator from its stored seed, so how many values one drawing uses
      // has no effect on the next.
      Random r(item.seed);
      item.draw(cr_, r);
    }
  }

  Random& rng() { return rng_; }

 private:
  // `bottom` is only the sort key. The callback holds its own coordinates, and the two may differ
  // on purpose, as for planets queued at 0 to lie behind everything.
  struct Item {
    double bottom;
    std::uint64_t seed;
    std::function<void(cairo_t*, Random&)> draw;
  };
  cairo_t* cr_;
  Random& rng_;
  const std::set<std::string>& avoid_;
  std::vector<Item> items_;
};

// An emoji standing with its bottom at `bottom`, centred on cx. Sizes are
// rounded so the art cache holds few of them.
void PaintEmoji(cairo_t* cr, Twemoji& art, const char* code, double cx, double bottom, int size) {
  // Rounds to the nearest multiple of 40, halves upwards, and never below 80: 459 becomes 440 and
  // 460 becomes 480.
  size = std::max(80, (size + 20) / 40 * 40);
  const Surface s = art.Render(code, size);
  // The offsets are whole pixels, so the picture is not resampled and blurred. The image ends 2%
  // of its size below `bottom`: at size 400 that is 8 pixels.
  cairo_set_source_surface(cr, s.Raw(), std::round(cx - size / 2.0), std::round(bottom - size * 0.98));
  cairo_paint(cr);
}

// The given rectangle is the glass. The frame reaches 14 pixels beyond it and the curtains' outer
// edges 20, so a caller must leave that room. The parts are painted from back to front: shadow,
// frame, view, glazing bars, curtains.
void Window(cairo_t* cr, double x, double y, double w, double h) {
  Set(cr, 0x000000, 0.1);
  RoundedRect(cr, x + 10, y + 12, w + 28, h + 28, 30);
  cairo_fill(cr);
  Set(cr, 0xFFFFFF);
  RoundedRect(cr, x - 14, y - 14, w + 28, h + 28, 30);
  cairo_fill(cr);
  shapes::VerticalGradient(cr, x, y, w, h, 0x7FD1FF, 0xD6F1FF);
  shapes::Cloud(cr, x + w * 0.35, y + h * 0.4, w * 0.16);
  Set(cr, 0x8CCB6F);
  cairo_rectangle(cr, x, y + h * 0.8, w, h * 0.2);
  cairo_fill(cr);
  Set(cr, 0xFFFFFF);
  cairo_rectangle(cr, x + w / 2 - 7, y, 14, h);
  cairo_rectangle(cr, x, y + h / 2 - 7, w, 14);
  cairo_fill(cr);
  // Curtains.
  Set(cr, 0xFF8A80, 0.9);
  cairo_move_to(cr, x - 20, y - 20);
  cairo_curve_to(cr, x + w * 0.15, y + h * 0.3, x + w * 0.05, y + h * 0.7, x - 20, y + h + 20);
  cairo_close_path(cr);
  cairo_move_to(cr, x + w + 20, y - 20);
  cairo_curve_to(cr, x + w * 0.85, y + h * 0.3, x + w * 0.95, y + h * 0.7, x + w + 20, y + h + 20);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The doors share the width evenly, with 12 pixels around and between them.
void WallCupboard(cairo_t* cr, double x, double y, double w, double h, unsigned body, unsigned door) {
  Set(cr, 0x000000, 0.12);
  RoundedRect(cr, x + 10, y + 14, w, h, 14);
  cairo_fill(cr);
  Set(cr, body);
  RoundedRect(cr, x, y, w, h, 14);
  cairo_fill(cr);
  // One door for each full 220 pixels, but at least two. In a picture 1536 wide the kitchen's
  // cupboard is 660.48 wide: 3 doors, each (660.48 - 24 - 24) / 3 = 204.16 wide.
  const int doors = std::max(2, static_cast<int>(w / 220));
  const double dw = (w - 24 - (doors - 1) * 12) / doors;
  for (int i = 0; i < doors; ++i) {
    const double dx = x + 12 + i * (dw + 12);
    Set(cr, door);
    RoundedRect(cr, dx, y + 12, dw, h - 24, 10);
    cairo_fill(cr);
    Set(cr, 0xFFFFFF, 0.25);
    RoundedRect(cr, dx + dw * 0.12, y + 28, dw * 0.76, h - 56, 8);
    cairo_fill(cr);
    Set(cr, 0x8D5A2B);
    // Knobs alternate sides, so the first two doors open from the middle like a pair; an odd last
    // door has its knob on the right.
    Circle(cr, i % 2 == 0 ? dx + dw - 22 : dx + 22, y + h / 2, 9);
    cairo_fill(cr);
  }
}

// A wall shelf with brackets; its top is the ledge at y.
Ledge WallShelf(cairo_t* cr, double x0, double x1, double y, unsigned color) {
  Set(cr, 0x000000, 0.12);
  cairo_rectangle(cr, x0 + 30, y + 26, 18, 60);
  cairo_rectangle(cr, x1 - 48, y + 26, 18, 60);
  cairo_fill(cr);
  Set(cr, 0x8D5A2B);
  cairo_move_to(cr, x0 + 24, y + 20);
  cairo_line_to(cr, x0 + 44, y + 20);
  cairo_line_to(cr, x0 + 44, y + 70);
  cairo_close_path(cr);
  cairo_move_to(cr, x1 - 24, y + 20);
  cairo_line_to(cr, x1 - 44, y + 20);
  cairo_line_to(cr, x1 - 44, y + 70);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The board is painted after the brackets, so it covers their upper ends where they meet.
  shapes::Shelf(cr, x0, y, x1 - x0, color);
  // The ledge is 10 pixels shorter than the board at each end and lies 6 pixels below y, so things
  // appear to stand on the board and not on its back edge.
  return {static_cast<int>(x0 + 10), static_cast<int>(x1 - 10), static_cast<int>(y + 6)};
}

// A low bookcase standing on the floor at `bottom`; returns its top and inner boards.
std::vector<Ledge> Bookcase(cairo_t* cr, double x, double bottom, double w, double h, unsigned color) {
  Set(cr, 0x000000, 0.12);
  RoundedRect(cr, x + 12, bottom - h + 14, w, h, 12);
  cairo_fill(cr);
  Set(cr, color);
  RoundedRect(cr, x, bottom - h, w, h, 12);
  cairo_fill(cr);
  Set(cr, 0x000000, 0.18);
  // Height of one of two equal compartments, including the 10-pixel board below its opening. With
  // h = 360, inner is 160: the openings run from 20 to 170 and from 180 to 330 pixels below the
  // top. The second and third ledges lie at the lower edges of these openings, 170 and 330, so
  // change the drawing and the ledges together.
  const double inner = (h - 40) / 2;
  RoundedRect(cr, x + 20, bottom - h + 20, w - 40, inner - 10, 6);
  RoundedRect(cr, x + 20, bottom - h + 20 + inner, w - 40, inner - 10, 6);
  cairo_fill(cr);
  std::vector<Ledge> ledges;
  // The top board is usable nearly to the case's sides; the inner ledges are inset further, by 26
  // pixels, to stay within the openings that start at 20.
  ledges.push_back(
      {static_cast<int>(x + 14), static_cast<int>(x + w - 14), static_cast<int>(bottom - h + 6)});
  ledges.push_back(
      {static_cast<int>(x + 26), static_cast<int>(x + w - 26), static_cast<int>(bottom - h + 10 + inner)});
  ledges.push_back({static_cast<int>(x + 26), static_cast<int>(x + w - 26), static_cast<int>(bottom - 30)});
  return ledges;
}

// All but the pad's thickness scales with h. The rocket is wider than w: the fins reach w to each
// side of cx and the pad 1.2 w, so h = 400 gives w = 128 and a pad 307.2 wide.
void Rocket(cairo_t* cr, double cx, double bottom, double h) {
  const double w = h * 0.32;
  Set(cr, 0xE53935);
  cairo_move_to(cr, cx - w * 0.5, bottom - h * 0.3);
  cairo_line_to(cr, cx - w * 1.0, bottom);
  cairo_line_to(cr, cx - w * 0.3, bottom - h * 0.08);
  cairo_close_path(cr);
  cairo_move_to(cr, cx + w * 0.5, bottom - h * 0.3);
  cairo_line_to(cr, cx + w * 1.0, bottom);
  cairo_line_to(cr, cx + w * 0.3, bottom - h * 0.08);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, 0xF5F5F5);
  cairo_move_to(cr, cx, bottom - h);
  cairo_curve_to(cr, cx + w * 0.75, bottom - h * 0.75, cx + w * 0.55, bottom - h * 0.2, cx + w * 0.4,
                 bottom - h * 0.06);
  cairo_line_to(cr, cx - w * 0.4, bottom - h * 0.06);
  cairo_curve_to(cr, cx - w * 0.55, bottom - h * 0.2, cx - w * 0.75, bottom - h * 0.75, cx, bottom - h);
  cairo_fill(cr);
  // The nose is painted over the hull and starts from the same tip, so the two shapes must keep
  // the same top point.
  Set(cr, 0xE53935);
  cairo_move_to(cr, cx, bottom - h);
  cairo_curve_to(cr, cx + w * 0.35, bottom - h * 0.9, cx + w * 0.45, bottom - h * 0.82, cx + w * 0.5,
                 bottom - h * 0.78);
  cairo_line_to(cr, cx - w * 0.5, bottom - h * 0.78);
  cairo_curve_to(cr, cx - w * 0.45, bottom - h * 0.82, cx - w * 0.35, bottom - h * 0.9, cx, bottom - h);
  cairo_fill(cr);
  Set(cr, 0x4FC3F7);
  Circle(cr, cx, bottom - h * 0.58, w * 0.2);
  cairo_fill(cr);
  // The pad comes last and spans from 6 pixels above `bottom` to 8 below it, which hides the fins'
  // lower tips.
  Set(cr, 0x90A4AE);
  cairo_rectangle(cr, cx - w * 1.2, bottom - 6, w * 2.4, 14);
  cairo_fill(cr);
}

// The snow caps have their own proportions, apart from the tree's, so a change to the pine's shape
// needs a matching change here.
void SnowyPine(cairo_t* cr, double x, double ground, double s) {
  shapes::PineTree(cr, x, ground, s, 0x2F7D5B);
  Set(cr, 0xFFFFFF, 0.95);
  for (int i = 0; i < 3; ++i) {
    // The caps get lower and wider. With s = 400 their tops are 520, 400 and 280 above the ground
    // and their half widths 48, 68 and 88; each is 56 tall, so they never touch.
    const double top = ground - s * (1.3 - i * 0.3);
    const double half = s * (0.12 + i * 0.05);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + half, top + s * 0.14);
    cairo_line_to(cr, x - half, top + s * 0.14);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// Only the pole follows h; lamp, cap and foot have fixed sizes. The cap's top is 48 pixels above
// h, so the whole lamp is taller than the height asked for.
void LampPost(cairo_t* cr, double x, double ground, double h) {
  Set(cr, 0x37474F);
  cairo_rectangle(cr, x - 7, ground - h, 14, h);
  RoundedRect(cr, x - 22, ground - 18, 44, 18, 6);
  cairo_fill(cr);
  Set(cr, 0xFFE082);
  Circle(cr, x, ground - h - 16, 26);
  cairo_fill(cr);
  Set(cr, 0x37474F);
  RoundedRect(cr, x - 30, ground - h - 48, 60, 16, 8);
  cairo_fill(cr);
}

// x is the left wall, not the centre as for the trees. The roof reaches 0.08 s past each wall and
// peaks at 0.95 s above the ground.
void Shed(cairo_t* cr, double x, double ground, double s) {
  Set(cr, 0x000000, 0.1);
  cairo_rectangle(cr, x + 12, ground - s * 0.6 + 12, s, s * 0.6);
  cairo_fill(cr);
  Set(cr, 0xC68A52);
  cairo_rectangle(cr, x, ground - s * 0.6, s, s * 0.6);
  cairo_fill(cr);
  Set(cr, 0x8D5A2B);
  // Joints between the boards: from 0.1 s in steps of 0.12 s, which makes eight lines, the last at
  // 0.94 s. The door is painted afterwards and covers those behind it.
  for (double px = x + s * 0.1; px < x + s; px += s * 0.12)
    cairo_rectangle(cr, px, ground - s * 0.6, 4, s * 0.6);
  cairo_fill(cr);
  Set(cr, 0x6D4C41);
  cairo_move_to(cr, x - s * 0.08, ground - s * 0.6);
  cairo_line_to(cr, x + s * 0.5, ground - s * 0.95);
  cairo_line_to(cr, x + s * 1.08, ground - s * 0.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, 0x5D4037);
  RoundedRect(cr, x + s * 0.38, ground - s * 0.42, s * 0.24, s * 0.42, 6);
  cairo_fill(cr);
}

void Towel(cairo_t* cr, double x, double y, double w, double h, unsigned a, unsigned b) {
  for (int i = 0; i < 6; ++i) {
    Set(cr, i % 2 ? a : b);
    cairo_move_to(cr, x + w * i / 6.0 + h * 0.4, y);
    cairo_line_to(cr, x + w * (i + 1) / 6.0 + h * 0.4, y);
    cairo_line_to(cr, x + w * (i + 1) / 6.0, y + h);
    cairo_line_to(cr, x + w * i / 6.0, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// A count scaled and rounded, halves upwards, never negative: 2.5 by 1.0 gives 3, 2.5 by 0.5 gives
// 1.
int Scaled(double base, double factor) {
  return std::max(0, static_cast<int>(std::lround(base * factor)));
}

// A bough from a trunk at (x, y) reaching out `reach` (negative: to the left),
// its top a perch for a sitting bird or a squirrel.
void Bough(cairo_t* cr, double x, double y, double reach) {
  // `dir` keeps the small fixed offsets at the tip pointing outwards for either sign of `reach`.
  // The bough tapers from 20 pixels at the trunk to 12 at the tip and rises 26 on the way, so the
  // perch has to lie above y.
  const double end = x + reach, dir = reach < 0 ? -1 : 1;
  Set(cr, 0x6D4C2F);
  cairo_move_to(cr, x, y - 10);
  cairo_curve_to(cr, x + reach * 0.4, y - 14, x + reach * 0.8, y - 20, end, y - 26);
  cairo_line_to(cr, end + dir * 4, y - 14);
  cairo_curve_to(cr, x + reach * 0.8, y - 4, x + reach * 0.4, y + 6, x, y + 10);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, 0x5A9E3A);
  Circle(cr, end + dir * 6, y - 28, 16);
  Circle(cr, end - dir * 8, y - 34, 12);
  cairo_fill(cr);
}

}  // namespace

// An empty list accepts nothing.
bool Accepts(const Habits& places, Habit habit) {
  return std::find(places.begin(), places.end(), habit) != places.end();
}

// Positions in the returned stage are pixels of this picture. Whatever is painted straight to `cr`
// here lies behind everything queued in `mid`, whatever its bottom.
Stage DrawMidground(cairo_t* cr, Theme theme, int width, int height, const Difficulty& difficulty,
                    const std::set<std::string>& avoid, Random& rng, Twemoji& art) {
  const double W = width, H = height;
  const double across = W / 1536.0;  // props along the ground follow the width
  // A clutter of 0.5 gives the base counts written below; a clutter of 0 halves them before
  // rounding.
  const double c = 0.5 + difficulty.clutter;
  Midground mid(cr, rng, avoid);
  Stage stage;
  const Habits inAir = {Habit::Flies};
  const auto ground = [&](double y0, double y1, double weight, std::vector<Prop> front,
                          Habits accepts = {Habit::Stands, Habit::Perches, Habit::Drives}) {
    // A zone spans the full width between two fractions of the height. The flag after the
    // rectangle is true for ground and false for the open zones below. Front props that look like
    // an avoided object are filtered out here, so callers pass the plain list.
    stage.zones.push_back({{0, static_cast<int>(H * y0), width, static_cast<int>(H * (y1 - y0))},
                           true,
                           weight,
                           mid.Only(std::move(front)),
                           std::move(accepts)});
  };
  const auto open = [&](double y0, double y1, double weight, std::vector<Prop> front,
                        Habits accepts = {Habit::Flies}) {
    stage.zones.push_back({{0, static_cast<int>(H * y0), width, static_cast<int>(H * (y1 - y0))},
                           false,
                           weight,
                           mid.Only(std::move(front)),
                           std::move(accepts)});
  };

  switch (theme) {
    case Theme::Sky: {
      // Big clouds to sit in, a cloud puff in front to peek out of.
      for (int i = 0, n = Scaled(4 * across, c); i < n; ++i) {
        const double s = rng.Range(150, 240), x = rng.Range(0, W), y = rng.Range(H * 0.15, H * 0.72);
        mid.Add(y, [=](cairo_t* g, Random&) { shapes::Cloud(g, x, y, s, 1.0); });
        // The ledge runs through the cloud's centre line, 0.6 s to each side, and takes only
        // things that fly.
        stage.ledges.push_back(
            {static_cast<int>(x - s * 0.6), static_cast<int>(x + s * 0.6), static_cast<int>(y), inAir});
      }
      mid.Scatter(Scaled(5 * across, c), {Prop::Bush, Prop::FlowerBush}, 0, W, H * 0.92, H * 1.0, 80, 140);
      stage.ledgeWeight = 0.25;
      stage.ledgeFront = mid.Only({Prop::CloudPuff});
      open(0.05, 0.84, 1.0, {Prop::CloudPuff});
      ground(0.9, 0.98, 0.12, {Prop::Bush, Prop::GrassClump});
      break;
    }
    case Theme::Sea: {
      mid.Scatter(Scaled(3 * across, c), {Prop::Rock}, 0, W, H * 0.88, H * 0.99, 160, 300);
      mid.Scatter(Scaled(4 * across, c), {Prop::Coral}, 0, W, H * 0.86, H * 0.99, 140, 260);
      mid.Scatter(Scaled(4 * across, c), {Prop::Seaweed}, 0, W, H * 0.9, H * 1.0, 260, 460);
      // Replaces the default habit: open water takes what swims, not what flies.
      open(0.05, 0.78, 1.0, {Prop::BubbleCluster}, {Habit::Swims});
      ground(0.84, 0.98, 0.5, {Prop::Seaweed, Prop::Coral, Prop::Rock}, {Habit::Stands});
      break;
    }
    case Theme::Forest:
    case Theme::Fall: {
      const bool fall = theme == Theme::Fall;
      for (int i = 0, n = Scaled(2.5 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), bottom = rng.Range(H * 0.55, H * 0.7), s = rng.Range(380, 560);
        if (fall) {
          static const unsigned kLeaves[] = {0xE8833A, 0xD9622B, 0xF2B134};
          const unsigned leaf = kLeaves[rng.Int(0, 2)];
          mid.Add(bottom,
                  [=](cairo_t* g, Random&) { shapes::RoundTree(g, x, bottom, s * 0.75, leaf, 0xB9542A); });
        } else {
          // `art` is captured by reference, as it outlives Draw, while position and size are
          // copied.
          mid.Add(bottom, [=, &art](cairo_t* g, Random&) {
            PaintEmoji(g, art, kTreeArt, x, bottom, static_cast<int>(s));
          });
        }
        // A bough low on the trunk, towards the middle of the picture, for sitting birds.
        const double reach = (x < W / 2 ? 1 : -1) * s * rng.Range(0.42, 0.55), by = bottom - s * 0.3;
        // A tip less than 40 pixels from a side gets neither bough nor perch. This matters only in
        // narrow pictures, as boughs point to the middle. With x = 300, s = 400 and a factor of
        // 0.5 in a wide picture, reach is 200: the tip is at 500 and the perch runs from 350 to
        // 470.
        if (x + reach > 40 && x + reach < W - 40) {
          // Min and max put the ends in order, since a negative reach would swap them.
          const Ledge perch{static_cast<int>(std::min(x + reach * 0.25, x + reach * 0.85)),
                            static_cast<int>(std::max(x + reach * 0.25, x + reach * 0.85)),
                            static_cast<int>(by - 14),
                            {Habit::Perches}};
          stage.ledges.push_back(perch);
          // The extra half pixel sorts the bough just after its own tree, so it is painted over
          // the trunk.
          mid.Add(bottom + 0.5, [=](cairo_t* g, Random&) { Bough(g, x, by, reach); });
        }
      }
      // Without a single perch the weight is 0, so ledges get no share when there are none.
      stage.ledgeWeight = stage.ledges.empty() ? 0 : 0.12;
      mid.Scatter(Scaled(5 * across, c), {Prop::Bush, Prop::Fern, Prop::Rock}, 0, W, H * 0.6, H * 0.99, 100,
                  190);
      open(0.08, 0.36, 0.12, {Prop::CloudPuff});
      ground(0.52, 0.98, 1.0,
             fall ? std::vector<Prop>{Prop::LeafPile, Prop::Bush, Prop::Rock}
                  : std::vector<Prop>{Prop::Bush, Prop::Fern, Prop::GrassClump, Prop::Rock});
      stage.horizon = static_cast<int>(H * 0.48);
      break;
    }
    case Theme::Farm: {
      for (int i = 0, n = Scaled(1.5 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), bottom = rng.Range(H * 0.47, H * 0.52), s = rng.Range(320, 440);
        mid.Add(bottom, [=, &art](cairo_t* g, Random&) {
          PaintEmoji(g, art, kTreeArt, x, bottom, static_cast<int>(s));
        });
      }
      mid.Scatter(Scaled(4 * across, c), {Prop::HayBale, Prop::Crate, Prop::Bush}, 0, W, H * 0.62, H * 0.98,
                  110, 200);
      open(0.08, 0.3, 0.08, {Prop::CloudPuff});
      ground(0.5, 0.98, 1.0, {Prop::HayBale, Prop::Bush, Prop::GrassClump, Prop::Crate});
      stage.horizon = static_cast<int>(H * 0.45);
      break;
    }
    case Theme::Kitchen:
    case Theme::Party:
    case Theme::Playroom: {
      // Window and cupboard take opposite halves of the wall: a window on the left spans 0.07 to
      // 0.43 of the width, and the cupboard then 0.52 to 0.95.
      const bool left = rng.Chance(0.5);
      const double wx = left ? W * 0.07 : W * 0.57;
      Window(cr, wx, H * 0.07, W * 0.36, H * 0.19);
      if (theme == Theme::Kitchen)
        WallCupboard(cr, left ? W * 0.52 : W * 0.05, H * 0.05, W * 0.43, H * 0.2, 0xE9A86A, 0xF6C28B);
      // The second shelf takes the other half, a tenth of the height lower, so neither hangs above
      // the other. This choice does not depend on the window's side.
      const bool shelfLeft = rng.Chance(0.5);
      const unsigned wood = theme == Theme::Playroom ? 0x9FC5E8 : 0xB98256;
      const Ledge a =
          WallShelf(cr, shelfLeft ? W * 0.04 : W * 0.5, shelfLeft ? W * 0.5 : W * 0.96, H * 0.37, wood);
      const Ledge b =
          WallShelf(cr, shelfLeft ? W * 0.5 : W * 0.04, shelfLeft ? W * 0.96 : W * 0.5, H * 0.47, wood);
      stage.ledges = {a, b};
      std::vector<Prop> ledgeProps, floorProps;
      double floorTop = 0.76;
      if (theme == Theme::Kitchen) {
        // Only the ledge is made here; no counter is painted in this function.
        const Ledge counter{static_cast<int>(W * 0.02), static_cast<int>(W * 0.98),
                            static_cast<int>(H * 0.65) + 6};
        stage.ledges.push_back(counter);
        ledgeProps = {Prop::Jar, Prop::Pot, Prop::PlateStack};
        floorProps = {Prop::Crate};
        mid.OnLedge(counter, Scaled(2 * across, c), ledgeProps, 90, 150);
        if (rng.Chance(0.7)) {
          const double x = rng.Range(W * 0.1, W * 0.9), bottom = H * rng.Range(0.9, 0.97);
          mid.Add(bottom, [=, &art](cairo_t* g, Random&) { PaintEmoji(g, art, kChairArt, x, bottom, 360); });
        }
      } else if (theme == Theme::Party) {
        const Ledge table{static_cast<int>(W * 0.02), static_cast<int>(W * 0.98),
                          static_cast<int>(H * 0.66) + 6};
        stage.ledges.push_back(table);
        ledgeProps = {Prop::GiftBox, Prop::PartyHat, Prop::PlateStack};
        floorProps = {Prop::GiftBox, Prop::BalloonBunch, Prop::Cushion};
        mid.OnLedge(table, Scaled(2 * across, c), ledgeProps, 90, 150);
        mid.Scatter(Scaled(2 * across, c), {Prop::BalloonBunch}, 0, W, H * 0.8, H * 0.97, 380, 500);
        open(0.05, 0.3, 0.08, {}, inAir);  // balloons and the mirror ball under the ceiling
      } else {
        floorTop = 0.66;
        const bool caseLeft = rng.Chance(0.5);
        // The case spans 0.04 to 0.4 of the width, or 0.6 to 0.96, and the couch is centred on the
        // other side. Its boards become ledges but get no props, which leaves them free.
        const double cw = W * 0.36, cx = caseLeft ? W * 0.04 : W * 0.6;
        for (const Ledge& l : Bookcase(cr, cx, H * 0.86, cw, H * 0.36, 0xF6C28B)) stage.ledges.push_back(l);
        ledgeProps = {Prop::ToyBlocks, Prop::Crate};
        floorProps = {Prop::ToyBlocks, Prop::Cushion, Prop::Crate};
        const double x = caseLeft ? W * 0.72 : W * 0.25, bottom = H * rng.Range(0.9, 0.97);
        if (rng.Chance(0.6))
          mid.Add(bottom, [=, &art](cairo_t* g, Random&) { PaintEmoji(g, art, kCouchArt, x, bottom, 440); });
      }
      // This waits until the theme has set ledgeProps. Only the two wall shelves are filled here;
      // counter and table were filled in their own branches.
      for (const Ledge& l : {a, b}) mid.OnLedge(l, Scaled(1.5 * across, c), ledgeProps, 90, 150);
      // Bottoms start 0.06 of the height below the floor's top edge: at 0.82 in the kitchen and
      // party, 0.72 in the playroom.
      mid.Scatter(Scaled(3 * across, c), floorProps, 0, W, H * (floorTop + 0.06), H * 0.98, 110, 190);
      stage.ledgeWeight = 0.55;
      stage.ledgeFront = mid.Only(ledgeProps);
      ground(floorTop, 0.98, 1.0, floorProps);
      break;
    }
    case Theme::Space: {
      static const unsigned kPlanets[] = {0x81D4FA, 0xA5D6A7, 0xFFCC80, 0xCE93D8, 0xF48FB1};
      // No planets in the scenery of a picture that hides one.
      for (int i = 0, n = avoid.count("planet") ? 0 : Scaled(1.5 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), y = rng.Range(H * 0.1, H * 0.7), r = rng.Range(60, 140);
        const unsigned color = kPlanets[rng.Int(0, 4)];
        const bool ring = rng.Chance(0.4);
        // The key 0 puts planets behind the rocket and the asteroids, wherever they are in the
        // sky.
        mid.Add(0, [=](cairo_t* g, Random&) { shapes::Planet(g, x, y, r, color, ring); });
      }
      // The rocket is not a Prop, so Allowed cannot filter it and the avoided set is asked
      // directly.
      if (!avoid.count("rocket")) {
        const double x = rng.Range(W * 0.1, W * 0.9), bottom = H * rng.Range(0.9, 0.95),
                     h = rng.Range(320, 420);
        mid.Add(bottom, [=](cairo_t* g, Random&) { Rocket(g, x, bottom, h); });
      }
      mid.Scatter(Scaled(3 * across, c), {Prop::Asteroid}, 0, W, H * 0.9, H * 0.99, 70, 130);
      open(0.05, 0.8, 1.0, {Prop::Asteroid, Prop::Nebula});
      ground(0.87, 0.98, 0.2, {Prop::Asteroid}, {Habit::Stands});
      break;
    }
    case Theme::Town: {
      for (int i = 0, n = Scaled(2 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), s = rng.Range(300, 400);
        // All trees share one key, smaller than the lamp posts' 0.56, so the posts always stand
        // before them.
        mid.Add(H * 0.52, [=, &art](cairo_t* g, Random&) {
          PaintEmoji(g, art, kTreeArt, x, H * 0.53, static_cast<int>(s));
        });
      }
      // Steps of 380 to 620 pixels keep the posts apart; a picture 1536 wide gets two to four.
      for (double x = rng.Range(80, 300); x < W; x += rng.Range(380, 620))
        mid.Add(H * 0.56, [=](cairo_t* g, Random&) { LampPost(g, x, H * 0.565, H * 0.16); });
      mid.Scatter(Scaled(3 * across, c), {Prop::Hedge, Prop::Bench, Prop::FlowerBush}, 0, W, H * 0.84,
                  H * 0.98, 100, 170);
      open(0.08, 0.3, 0.1, {Prop::CloudPuff});
      // Things stand on the pavement before the houses and on the grass; cars drive on the road.
      ground(0.53, 0.57, 0.3, {Prop::Bench, Prop::Hedge}, {Habit::Stands, Habit::Perches});
      // The road is the only zone here that takes driving things, as the other two replace the
      // default habits. It has no front props, so nothing is offered to stand before a car.
      ground(0.625, 0.795, 0.6, {}, {Habit::Drives});
      ground(0.84, 0.98, 0.5, {Prop::Hedge, Prop::Bush, Prop::FlowerBush, Prop::Bench},
             {Habit::Stands, Habit::Perches});
      stage.horizon = static_cast<int>(H * 0.48);
      break;
    }
    case Theme::Garden:
    case Theme::Spring: {
      const bool spring = theme == Theme::Spring;
      for (int i = 0, n = Scaled(1.5 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), bottom = rng.Range(H * 0.47, H * 0.52), s = rng.Range(320, 440);
        if (spring)
          mid.Add(bottom,
                  [=](cairo_t* g, Random&) { shapes::RoundTree(g, x, bottom, s * 0.7, 0xFFB7D5, 0xF48FB1); });
        else
          mid.Add(bottom, [=, &art](cairo_t* g, Random&) {
            PaintEmoji(g, art, kTreeArt, x, bottom, static_cast<int>(s));
          });
      }
      if (!spring) {
        const double x = rng.Range(0, W * 0.7), s = rng.Range(260, 340);
        // The key 0.52 is the trees' lowest possible bottom, so the shed is painted over them, and
        // the plants, from 0.58 on, over the shed.
        mid.Add(H * 0.52, [=](cairo_t* g, Random&) { Shed(g, x, H * 0.53, s); });
      }
      mid.Scatter(Scaled(4 * across, c), {Prop::FlowerBush, Prop::Bush}, 0, W, H * 0.58, H * 0.98, 100, 170);
      open(0.06, 0.3, 0.15, {Prop::CloudPuff});
      ground(0.52, 0.98, 1.0, {Prop::FlowerBush, Prop::Bush, Prop::GrassClump, Prop::Hedge});
      stage.horizon = static_cast<int>(H * 0.46);
      break;
    }
    case Theme::Beach:
    case Theme::Summer: {
      // A crest is at most 2.6 * 80 = 208 pixels wide and the next starts at least 260 further on,
      // so crests never overlap.
      for (double x = rng.Range(-100, 100); x < W; x += rng.Range(260, 420)) {
        const double h = rng.Range(50, 80);
        mid.Add(H * 0.6, [=](cairo_t* g, Random& r) {
          DrawPropShape(g, Prop::WaveCrest, x, H * 0.6 - h, h * 2.6, h, r);
        });
      }
      const double tx = rng.Range(W * 0.05, W * 0.6), ty = rng.Range(H * 0.7, H * 0.85);
      // Sorted by its top edge, as it lies flat: anything whose bottom is lower in the picture is
      // painted over it.
      mid.Add(ty, [=](cairo_t* g, Random&) { Towel(g, tx, ty, 360, 140, 0xFF6B6B, 0xFFFFFF); });
      mid.Scatter(Scaled(4 * across, c), {Prop::SandCastle, Prop::Rock, Prop::SandMound}, 0, W, H * 0.66,
                  H * 0.98, 110, 200);
      open(0.06, 0.28, 0.05, {Prop::CloudPuff});
      // Bobbing or swimming in the water, a wave in front.
      ground(0.42, 0.59, 0.3, {Prop::WaveCrest}, {Habit::Bobs, Habit::Swims});
      ground(0.64, 0.98, 1.0, {Prop::SandMound, Prop::Rock, Prop::SandCastle});
      stage.horizon = static_cast<int>(H * 0.56);
      break;
    }
    case Theme::Winter: {
      for (int i = 0, n = Scaled(2.5 * across, c); i < n; ++i) {
        const double x = rng.Range(0, W), bottom = rng.Range(H * 0.58, H * 0.72), s = rng.Range(300, 420);
        mid.Add(bottom, [=](cairo_t* g, Random&) { SnowyPine(g, x, bottom, s); });
      }
      mid.Scatter(Scaled(4 * across, c), {Prop::SnowMound}, 0, W, H * 0.62, H * 0.98, 80, 140);
      open(0.06, 0.34, 0.12, {Prop::CloudPuff});
      ground(0.56, 0.98, 1.0, {Prop::SnowMound, Prop::Rock});
      stage.horizon = static_cast<int>(H * 0.5);
      break;
    }
  }
  // Runs last, once everything is queued, and before the objects the callbacks refer to can go
  // away. It takes nothing from the shared stream, so the caller's later random values depend only
  // on the queuing above.
  mid.Draw();
  return stage;
}

}  // namespace sw::contentgen
