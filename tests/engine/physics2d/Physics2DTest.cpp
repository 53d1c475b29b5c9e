// Box colliders and point queries: which colliders lie under a world point,
// with the object and its parents turned and scaled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics2d/Physics2D.h"

namespace sw {
namespace {

class Physics2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60.0;
  }
  void TearDown() override { Engine::Reset(); }

  static Object* Node(const char* name, Object* parent, Vec2 pos, float degrees, Vec2 scale) {
    Object* o = Object::Create(name, parent);
    o->transform().SetLocalPosition({pos.x, pos.y, 0});
    o->transform().SetLocalRotation(degrees);
    o->transform().SetLocalScale({scale.x, scale.y, 1});
    return o;
  }
  static bool Hits(Vec2 p, const Collider2D* c) {
    auto all = Physics2D::OverlapPointAll(p);
    return std::find(all.begin(), all.end(), c) != all.end();
  }
};

// Forward mapping written out by hand (T * R * S) so that the expected world
// points do not come from the code under test.
Vec2 Forward(Vec2 p, Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kPi / 180.0f;
  float x = p.x * s.x, y = p.y * s.y;
  return {t.x + x * std::cos(r) - y * std::sin(r), t.y + x * std::sin(r) + y * std::cos(r)};
}

TEST_F(Physics2DTest, HandWorkedBoxesUnderRotationAndScale) {
  // A 4 x 2 box turned by 90 degrees stands upright: 2 wide, 4 tall.
  auto* upright = Node("upright", nullptr, {0, 0}, 90, {1, 1})->AddComponent<BoxCollider2D>();
  upright->size = {4, 2};
  // A unit box under a parent scaled by 3 and moved to (10, 0): 3 x 3 around (10, 0).
  Object* big = Node("big parent", nullptr, {10, 0}, 0, {3, 3});
  auto* scaled = Node("scaled", big, {0, 0}, 0, {1, 1})->AddComponent<BoxCollider2D>();
  // Offset moves the box in local space, so it scales with the parent: centre at 10 + 3 * 1 = 13, 20.
  auto* offsetBox = Node("offset", big, {0, 20.0f / 3.0f}, 0, {1, 1})->AddComponent<BoxCollider2D>();
  offsetBox->offset = {1, 0};

  struct Case {
    Vec2 point;
    const Collider2D* collider;
    bool inside;
  };
  const Case cases[] = {
      {{0, 1.9f}, upright, true},      {{0, -1.9f}, upright, true},       {{1.9f, 0}, upright, false},
      {{0.9f, 0}, upright, true},      {{0, 2.1f}, upright, false},       {{11.4f, 1.4f}, scaled, true},
      {{8.6f, -1.4f}, scaled, true},   {{11.6f, 0}, scaled, false},       {{10, -1.6f}, scaled, false},
      {{13, 20}, offsetBox, true},     {{14.4f, 21.4f}, offsetBox, true}, {{10, 20}, offsetBox, false},
      {{14.6f, 20}, offsetBox, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hits(c.point, c.collider), c.inside)
        << c.collider->object()->name() << " at (" << c.point.x << ", " << c.point.y << ")";
  }
}

TEST_F(Physics2DTest, NestedTurnsAndNonUniformScaleTable) {
  // Parent turned 30 degrees and stretched 2 x 1; child moved, turned 60 degrees and stretched 1 x 3.
  const Vec2 pt{5, -2}, ps{2, 1}, ct{3, 1}, cs{1, 3};
  const float pr = 30, cr = 60;
  Object* parent = Node("parent", nullptr, pt, pr, ps);
  auto* box = Node("child", parent, ct, cr, cs)->AddComponent<BoxCollider2D>();
  box->size = {4, 2};
  box->offset = {0.5f, -0.25f};

  // Points given in the box's own frame as fractions of its half extents.
  struct Case {
    float u, v;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true},           {0.95f, 0.95f, true},  {-0.95f, 0.95f, true}, {0.95f, -0.95f, true},
      {-0.95f, -0.95f, true}, {1.05f, 0, false},     {-1.05f, 0, false},    {0, 1.05f, false},
      {0, -1.05f, false},     {1.05f, 1.05f, false}, {0.5f, -1.2f, false},
  };
  for (const Case& c : cases) {
    Vec2 local{box->offset.x + c.u * box->size.x * 0.5f, box->offset.y + c.v * box->size.y * 0.5f};
    Vec2 world = Forward(Forward(local, ct, cr, cs), pt, pr, ps);
    EXPECT_EQ(box->OverlapPoint(world), c.inside) << "u " << c.u << " v " << c.v;
    EXPECT_EQ(Hits(world, box), c.inside) << "u " << c.u << " v " << c.v;
  }
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOnActiveObjectsAnswer) {
  Object* a = Node("a", nullptr, {0, 0}, 0, {1, 1});
  Object* b = Node("b", nullptr, {0.2f, 0}, 0, {1, 1});
  Object* holder = Node("holder", nullptr, {0, 0}, 0, {1, 1});
  Object* c = Node("c", holder, {0, 0}, 0, {1, 1});
  auto* ca = a->AddComponent<BoxCollider2D>();
  auto* cb = b->AddComponent<BoxCollider2D>();
  auto* cc = c->AddComponent<BoxCollider2D>();
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0}).size(), 3u) << "overlapping boxes all answer";

  cb->SetEnabled(false);
  holder->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0}), std::vector<Collider2D*>{ca});
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0}), ca);

  cb->SetEnabled(true);
  holder->SetActive(true);
  EXPECT_TRUE(Hits({0.1f, 0}, cb));
  EXPECT_TRUE(Hits({0.1f, 0}, cc));

  Object::Destroy(a);
  Engine::Get().Step();
  EXPECT_FALSE(Hits({0.1f, 0}, ca)) << "a destroyed collider is gone";
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0}).size(), 2u);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
}

TEST_F(Physics2DTest, CollapsedScaleCoversNothing) {
  auto* box = Node("flat", nullptr, {0, 0}, 0, {0, 1})->AddComponent<BoxCollider2D>();
  EXPECT_FALSE(box->OverlapPoint({0, 0}));
  box->transform().SetLocalScale({-1, 1, 1});
  EXPECT_TRUE(box->OverlapPoint({0.4f, 0})) << "a mirrored box still covers its area";
}

TEST_F(Physics2DTest, BoxOnAnAnchoredRectangleFollowsTheRectangle) {
  // A box laid over a picture from its bottom-left corner, as hidden objects are.
  Object* picture = Object::CreateRect("picture");
  picture->transform().SetSizeDelta({800, 600});
  picture->transform().SetLocalPosition({100, 50, 0});
  Object* spot = Object::CreateRect("spot", picture);
  spot->transform().SetAnchors({0, 0}, {0, 0});
  spot->transform().SetSizeDelta({60, 40});
  spot->transform().SetAnchoredPosition({200 + 30, 300 - 20});
  auto* box = spot->AddComponent<BoxCollider2D>();
  box->size = spot->transform().size();
  // The picture's bottom-left corner is at (100 - 400, 50 - 300) = (-300, -250).
  EXPECT_TRUE(box->OverlapPoint({-300 + 205, -250 + 265}));
  EXPECT_TRUE(box->OverlapPoint({-300 + 259, -250 + 299}));
  EXPECT_FALSE(box->OverlapPoint({-300 + 199, -250 + 280}));
  EXPECT_FALSE(box->OverlapPoint({-300 + 230, -250 + 301}));
  DumpFields f;
  box->Dump(f);
  ASSERT_GE(f.fields().size(), 2u);
  EXPECT_EQ(f.fields()[0].first, "enabled");
  EXPECT_EQ(std::get<Vec2>(f.fields()[1].second), (Vec2{60, 40}));
}

}  // namespace
}  // namespace sw
