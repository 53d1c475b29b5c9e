// Images: simple, sliced and filled meshes, preserved aspect, native size, and
// what the radial fill really draws.

#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// Lowest and highest corner of a box, used for vertex positions in local units and for texture
// coordinates alike.
struct Bounds {
  float x0, y0, x1, y1;
};

// The box starts inside out so that the first vertex sets all four sides. A mesh without vertices
// keeps the inverted box, which matches no expected case. Vertices count even if no triangle uses
// them.
Bounds PositionBounds(const Mesh& m) {
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// The same walk over texture coordinates. Since v runs downwards, y0 here belongs to the upper
// edge of the picture.
Bounds UvBounds(const Mesh& m) {
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    b.x0 = std::min(b.x0, v.uv.x);
    b.y0 = std::min(b.y0, v.uv.y);
    b.x1 = std::max(b.x1, v.uv.x);
    b.y1 = std::max(b.y1, v.uv.y);
  }
  return b;
}

// Area covered by the mesh's triangles.
float MeshArea(const Mesh& m) {
  float area = 0;
  // Writing the bound as `i + 2 < size` skips an incomplete last triple and avoids unsigned
  // wrap-around on an empty list.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
         c = m.vertices[m.indices[i + 2]].position;
    // Half the absolute cross product, so winding does not matter: (0,0), (200,0), (0,100) gives
    // 10000. Overlapping triangles would be counted twice.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

class ImageTest : public HeadlessCanvasTest {
 protected:
  // A 200x100 image with its pivot at the bottom-left corner and a 40x20 sprite.
  Image* MakeImage(Rect r = {0, 0, 200, 100}) {
    Object* o = Place("img", r);
    auto* img = o->AddComponent<Image>();
    // The texture is plain white, so drawn colour comes from the image itself. Its 40x20 size is
    // what the native size test expects back.
    img->SetSprite(Sprite::FromTexture(Texture::Solid("pic", 40, 20, 0xffffffffu), "pic"));
    return img;
  }
};

// `origin` names the edge that stays in place and `amount` the share of the rectangle kept from
// there.
struct LinearFillCase {
  Image::FillMethod method;
  Image::FillOrigin origin;
  float amount;
  Bounds position;
  Bounds uv;  // v runs downwards: the bottom of the image samples v = 1
};

// Position and texture must be cut by the same share, or the picture would be squeezed. Filling
// 0.25 from the right of 200 units keeps x from 150 to 200 and u from 0.75 to 1; filling 0.4 from
// the bottom keeps y up to 40 and v from 0.6 to 1.
TEST_F(ImageTest, LinearFillsCutTheQuadAndItsTextureAtTheFillAmount) {
  using M = Image::FillMethod;
  using O = Image::FillOrigin;
  const LinearFillCase cases[] = {
      {M::Horizontal, O::Left, 0.25f, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
      {M::Horizontal, O::Right, 0.25f, {150, 0, 200, 100}, {0.75f, 0, 1, 1}},
      {M::Horizontal, O::Left, 0.9f, {0, 0, 180, 100}, {0, 0, 0.9f, 1}},
      {M::Vertical, O::Bottom, 0.4f, {0, 0, 200, 40}, {0, 0.6f, 1, 1}},
      {M::Vertical, O::Top, 0.4f, {0, 60, 200, 100}, {0, 0, 1, 0.4f}},
      {M::Vertical, O::Bottom, 1.0f, {0, 0, 200, 100}, {0, 0, 1, 1}},
  };
  // One image goes through all cases, so a mesh left over from the previous settings would fail
  // the next case.
  Image* img = MakeImage();
  img->SetType(Image::Type::Filled);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << ToString(c.method) << " amount " << c.amount);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillAmount(c.amount);
    const Mesh& m = img->GetMesh();
    // A linear fill moves the edges of the single quad, so there are four vertices even at amount
    // 1.
    ASSERT_EQ(m.vertices.size(), 4u);
    Bounds p = PositionBounds(m), uv = UvBounds(m);
    EXPECT_NEAR(p.x0, c.position.x0, 1e-3f);
    EXPECT_NEAR(p.y0, c.position.y0, 1e-3f);
    EXPECT_NEAR(p.x1, c.position.x1, 1e-3f);
    EXPECT_NEAR(p.y1, c.position.y1, 1e-3f);
    EXPECT_NEAR(uv.x0, c.uv.x0, 1e-4f);
    EXPECT_NEAR(uv.y0, c.uv.y0, 1e-4f);
    EXPECT_NEAR(uv.x1, c.uv.x1, 1e-4f);
    EXPECT_NEAR(uv.y1, c.uv.y1, 1e-4f);
  }
  img->SetFillAmount(0);
  // Checks the indices, because without triangles nothing is drawn whatever vertices remain.
  EXPECT_TRUE(img->GetMesh().indices.empty()) << "nothing is drawn at fill 0";
}

// Angles count anticlockwise from the right, so Top is 90 and Bottom 270. A clockwise fill
// subtracts amount * 360: from the bottom, 0.125 ends at 270 - 45 = 225.
struct RadialCase {
  Image::FillOrigin origin;
  bool clockwise;
  float amount;
  float endDegrees;  // direction of the fill's last edge from the centre, in the square's own space
};

TEST_F(ImageTest, RadialFillIsAPieCutFromTheCentreThroughTheOriginEdge) {
  using O = Image::FillOrigin;
  const RadialCase cases[] = {
      {O::Top, true, 0.25f, 0},        // a quarter clockwise from the top ends pointing right
      {O::Top, false, 0.25f, 180},     // anticlockwise ends pointing left
      {O::Bottom, true, 0.125f, 225},  // an eighth from the bottom ends at the bottom-left corner
      {O::Right, false, 0.1f, 36},    {O::Left, true, 0.6f, 180 - 216}, {O::Bottom, false, 0.75f, 270 + 270},
  };
  // A square keeps the fill's angles undistorted and puts its corners on the diagonals; its centre
  // is (100, 100).
  Image* img = MakeImage({0, 0, 200, 200});
  img->SetType(Image::Type::Filled);
  img->SetFillMethod(Image::FillMethod::Radial360);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "amount " << c.amount << " clockwise " << c.clockwise);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    const Mesh& m = img->GetMesh();
    ASSERT_GE(m.vertices.size(), 3u);
    // Every triangle fans out from the centre.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      // Depends on the index order too: the centre must be the first corner of each triangle.
      EXPECT_EQ(m.vertices[m.indices[i]].position, Vec2(100, 100));
    }
    // The last edge points where the fill ends.
    Vec2 end = m.vertices.back().position - Vec2(100, 100);
    float got = std::atan2(end.y, end.x) * kRadToDeg;
    // The table holds angles outside one turn; adding 720 before the remainder brings them into 0
    // to 360. So -36 becomes 324 and 540 becomes 180.
    float want = std::fmod(c.endDegrees + 720.0f, 360.0f);
    // `atan2` gives -180 to 180, so -36 measured against 324 wanted must count as equal: 360 + 360
    // leaves remainder 0. The smaller of the two ways round is then tested, so 359.98 counts as
    // 0.02.
    float diff = std::fmod(std::fabs(got - want) + 360.0f, 360.0f);
    EXPECT_LT(std::min(diff, 360 - diff), 0.05f) << "end edge at " << got;
    // At multiples of an eighth the pie covers exactly that share of the square.
    if (std::fmod(c.amount * 8, 1.0f) == 0) {
      // Only at these amounts does the end edge meet a corner or the middle of a side, where share
      // of angle equals share of area. At 0.1 the slice covers about 3633 units, not 4000, so such
      // cases are skipped.
      EXPECT_NEAR(MeshArea(m), c.amount * 200 * 200, 1.0f);
    }
  }
}

TEST_F(ImageTest, RadialQuarterDrawsOneQuadrantOnScreen) {
  // The square spans 60 to 260 on the canvas with its centre at (160, 160), so the probes at 110
  // and 210 fall in the middle of each quadrant.
  Image* img = MakeImage({60, 60, 200, 200});
  img->SetSprite(nullptr);  // a plain white square
  img->SetType(Image::Type::Filled);
  img->SetFillMethod(Image::FillMethod::Radial360);
  img->SetFillOrigin(Image::FillOrigin::Top);
  img->SetFillClockwise(true);
  img->SetFillAmount(0.25f);
  DrawFrame(Color::Black(), "image-radial-quarter");
  EXPECT_GT(Brightness(CanvasPixel(210, 210)), 0.9f) << "top-right quadrant is filled";
  EXPECT_LT(Brightness(CanvasPixel(110, 210)), 0.1f) << "top-left stays empty";
  EXPECT_LT(Brightness(CanvasPixel(110, 110)), 0.1f) << "bottom-left stays empty";
  EXPECT_LT(Brightness(CanvasPixel(210, 110)), 0.1f) << "bottom-right stays empty";

  // 0.375 of a turn is 135 degrees, so the cut runs from (160, 160) to (260, 60), along x + y =
  // 320. The probe (250, 120) sums to 370 and lies inside the fill; (180, 70) sums to 250 and lies
  // outside.
  img->SetFillAmount(0.375f);  // on to the bottom-right corner: the cut is diagonal
  DrawFrame();
  EXPECT_GT(Brightness(CanvasPixel(250, 120)), 0.9f) << "above the diagonal to the corner";
  EXPECT_LT(Brightness(CanvasPixel(180, 70)), 0.1f) << "below the diagonal";
}

TEST_F(ImageTest, SlicedImageKeepsBordersAtTheirPixelSize) {
  Image* img = MakeImage();
  auto tex = Texture::Solid("frame", 30, 30, 0xffffffffu);
  img->SetSprite(std::make_shared<Sprite>("frame", tex, RectInt{0, 0, 30, 30}, Vec2{0.5f, 0.5f},
                                          SpriteBorder{10, 10, 10, 10}));
  img->SetType(Image::Type::Sliced);

  // Lists the grid lines of the mesh along one axis, for positions or texture coordinates. Values
  // closer than 1e-4 merge into one, and sorting makes the result independent of vertex order.
  auto distinct = [](const Mesh& m, bool x, bool uv) {
    std::vector<float> v;
    for (const auto& vert : m.vertices) {
      float f = uv ? (x ? vert.uv.x : vert.uv.y) : (x ? vert.position.x : vert.position.y);
      if (std::none_of(v.begin(), v.end(), [&](float e) { return std::fabs(e - f) < 1e-4f; })) v.push_back(f);
    }
    std::sort(v.begin(), v.end());
    return v;
  };
  const Mesh& m = img->GetMesh();
  // Each patch has its own four vertices, none shared with its neighbours: 9 * 4 = 36.
  EXPECT_EQ(m.vertices.size(), 36u) << "nine quads";
  EXPECT_EQ(distinct(m, true, false), (std::vector<float>{0, 10, 190, 200}));
  EXPECT_EQ(distinct(m, false, false), (std::vector<float>{0, 10, 90, 100}));
  std::vector<float> us = distinct(m, true, true);
  ASSERT_EQ(us.size(), 4u);
  // Borders of 10 in a 30-pixel sprite put the inner texture lines at one and two thirds, however
  // wide the image is.
  EXPECT_NEAR(us[1], 1.0f / 3, 1e-4f);
  EXPECT_NEAR(us[2], 2.0f / 3, 1e-4f);

  img->SetFillCenter(false);
  EXPECT_EQ(img->GetMesh().vertices.size(), 32u) << "the middle patch is left out";

  img->SetPixelsPerUnitMultiplier(2);  // borders of 10 sprite pixels become 5 units
  // The lines can still be read with the middle left out, because the edge patches have their
  // corners on them.
  EXPECT_EQ(distinct(img->GetMesh(), true, false), (std::vector<float>{0, 5, 195, 200}));

  img->SetPixelsPerUnitMultiplier(1);
  img->transform().SetSizeDelta({10, 100});  // narrower than both borders: they share the width
  // Two borders of 10 need 20 units but only 10 are there, so each is halved to 5. The two inner
  // lines then meet at 5 and merge, leaving three values.
  EXPECT_EQ(distinct(img->GetMesh(), true, false), (std::vector<float>{0, 5, 10}));
}

// The pivot plays two parts: it is the origin of the local space and it decides how the spare room
// is split.
struct AspectCase {
  Vec2 spriteSize;
  Vec2 pivot;
  Bounds expected;  // in the 100x100 rectangle's local space
};

// The sprite is scaled by the smaller of the two ratios, and the pivot's share of the spare room
// goes below or to the left. A 100x50 sprite with pivot 0.5 leaves 50 units, so its bottom is at
// -50 + 25 = -25.
TEST_F(ImageTest, PreserveAspectFitsTheSpriteAndSharesTheRestByThePivot) {
  const AspectCase cases[] = {
      {{100, 50}, {0.5f, 0.5f}, {-50, -25, 50, 25}},        // wide: full width, centred
      {{100, 50}, {0, 0}, {0, 0, 100, 50}},                 // wide, pivot bottom-left: at the bottom
      {{100, 50}, {1, 1}, {-100, -50, 0, 0}},               // pivot top-right: at the top
      {{25, 100}, {0.5f, 0.5f}, {-12.5f, -50, 12.5f, 50}},  // tall: full height
      {{25, 100}, {0, 0.5f}, {0, -50, 25, 50}},
  };
  Image* img = MakeImage({0, 0, 100, 100});
  img->SetPreserveAspect(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spriteSize.x << "x" << c.spriteSize.y);
    img->SetSprite(Sprite::FromTexture(Texture::Solid("s", static_cast<int>(c.spriteSize.x),
                                                      static_cast<int>(c.spriteSize.y), 0xffffffffu)));
    img->transform().SetPivot(c.pivot);
    Bounds b = PositionBounds(img->GetMesh());
    EXPECT_NEAR(b.x0, c.expected.x0, 1e-3f);
    EXPECT_NEAR(b.y0, c.expected.y0, 1e-3f);
    EXPECT_NEAR(b.x1, c.expected.x1, 1e-3f);
    EXPECT_NEAR(b.y1, c.expected.y1, 1e-3f);
  }
  img->SetPreserveAspect(false);
  // The pivot of the last case is still set, so only the extents are compared, not the corners.
  // With the aspect kept, this 25x100 sprite would be 25 wide.
  Bounds whole = PositionBounds(img->GetMesh());
  EXPECT_NEAR(whole.x1 - whole.x0, 100, 1e-3f);
  EXPECT_NEAR(whole.y1 - whole.y0, 100, 1e-3f);
}

TEST_F(ImageTest, NativeSizeAndDump) {
  Image* img = MakeImage();
  // Anchors spread apart add part of the parent to the size. On the 320-unit canvas they would add
  // 192, turning a width of 40 into 232, so SetNativeSize has to bring them together.
  img->transform().SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  img->SetNativeSize();
  EXPECT_EQ(img->transform().anchorMax(), img->transform().anchorMin());
  EXPECT_EQ(img->transform().size(), Vec2(40, 20));

  img->SetType(Image::Type::Filled);
  img->SetFillAmount(0.5f);
  img->SetColor(Color(1, 0, 0, 0.5f));
  DumpFields f;
  img->Dump(f);
  // Finds a dumped value by key and gives null when the key is absent.
  auto field = [&](const char* key) -> const DumpFields::Value* {
    for (const auto& [k, v] : f.fields()) {
      if (k == key) return &v;
    }
    return nullptr;
  };
  ASSERT_NE(field("sprite"), nullptr);
  // `std::get` throws if the value holds another type, so these lines also fix the type of each
  // field: the fill amount must be stored as a double.
  EXPECT_EQ(std::get<std::string>(*field("sprite")), "pic");
  EXPECT_EQ(std::get<std::string>(*field("type")), "Filled");
  EXPECT_DOUBLE_EQ(std::get<double>(*field("fillAmount")), 0.5);
  EXPECT_EQ(std::get<Color>(*field("color")), Color(1, 0, 0, 0.5f));
}

TEST_F(ImageTest, VertexColoursCarryColourAndMaterialTint) {
  Image* img = MakeImage();
  img->SetColor(Color(1, 0.5f, 1, 0.5f));
  auto tinted = std::make_shared<Material>("tinted");
  tinted->tint = Color(0.5f, 1, 1, 1);
  img->SetMaterial(tinted);
  // Colour and tint multiply channel by channel: (1, 0.5, 1, 0.5) times (0.5, 1, 1, 1) gives (0.5,
  // 0.5, 1, 0.5). Halves are exact in binary, so plain equality works.
  for (const auto& v : img->GetMesh().vertices) EXPECT_EQ(v.color, Color(0.5f, 0.5f, 1, 0.5f));
}

}  // namespace
}  // namespace sw
