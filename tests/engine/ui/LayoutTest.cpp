// Layout: grid cells from every start corner and along both start axes,
// alignment of the block of cells, rows and columns with and without control
// of the children's size, content size fitting, and rebuilds in the layout
// phase when children come, go or change size.

#include <gmock/gmock.h>

#include "EventSystemTestScene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"

namespace sw::test {
namespace {

class LayoutTest : public UiScene {
 protected:
  // A group rectangle of `size` whose top-left corner is at (100, 1800) on screen.
  Object* Group(Vec2 size) {
    Object* g = Rectangle(canvas, "group", {100, 1800 - size.y, size.x, size.y});
    return g;
  }
  static std::vector<Object*> Children(Object* parent, int n, Vec2 size = {100, 100}) {
    std::vector<Object*> out;
    for (int i = 0; i < n; ++i) {
      std::string name = "child " + std::to_string(i);
      out.push_back(Rectangle(parent, name.c_str(), {0, 0, size.x, size.y}));
    }
    return out;
  }
  // A child's top-left corner from the group's top-left corner, x right and y down.
  static Vec2 TopLeft(Object* child, Object* group) {
    Vec3 world = child->transform().GetWorldCorners()[1];
    Vec3 local = group->transform().InverseTransformPoint(world);
    Rect r = group->transform().rect();
    return {local.x - r.x, (r.y + r.height) - local.y};
  }
  static Vec2 Size(Object* o) { return o->transform().rect().size(); }
};

void ExpectAt(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

TEST_F(LayoutTest, GridCellsFromEveryStartCornerAndAxis) {
  using G = GridLayoutGroup;
  struct Case {
    G::Corner corner;
    G::Axis axis;
    // Column and row of children 0..4.
    std::vector<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {G::Corner::UpperLeft, G::Axis::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {G::Corner::UpperRight, G::Axis::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
      {G::Corner::LowerLeft, G::Axis::Horizontal, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
      {G::Corner::LowerRight, G::Axis::Horizontal, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
      {G::Corner::UpperLeft, G::Axis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {G::Corner::LowerRight, G::Axis::Vertical, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    UiScene::SetUp();
    Object* group = Group({400, 200});
    auto* grid = group->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->padding = {20, 0, 30, 0};
    grid->constraint = G::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    auto children = Children(group, 5, {70, 70});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    for (size_t i = 0; i < children.size(); ++i) {
      auto [col, row] = c.cells[i];
      std::string what = "corner " + std::to_string(static_cast<int>(c.corner)) + " axis " +
                         std::to_string(static_cast<int>(c.axis)) + " child " + std::to_string(i);
      ExpectAt(TopLeft(children[i], group), {20.0f + 110 * col, 30.0f + 55 * row}, what);
      ExpectAt(Size(children[i]), {100, 50}, what + " size");
    }
  }
}

TEST_F(LayoutTest, GridAlignsTheBlockAndCountsColumnsThatFit) {
  Object* group = Group({400, 200});
  auto* grid = group->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->padding = {20, 0, 30, 0};
  grid->childAlignment = TextAnchor::MiddleCenter;
  auto children = Children(group, 3);
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  // 320 wide and 50 tall in 380 x 170 after padding: 30 and 60 to spare on each side.
  ExpectAt(TopLeft(children[0], group), {50, 90}, "centred block");
  ExpectAt(TopLeft(children[2], group), {270, 90}, "centred block, last cell");

  grid->childAlignment = TextAnchor::LowerRight;
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  ExpectAt(TopLeft(children[0], group), {80, 150}, "lower right");

  // Flexible: as many 100-wide columns with 10 spacing as fit in 400 - 20.
  grid->childAlignment = TextAnchor::UpperLeft;
  grid->constraint = GridLayoutGroup::Constraint::Flexible;
  Children(group, 4);
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  ExpectAt(TopLeft(group->child(3), group), {20, 85}, "fourth child starts the second row");
  ExpectAt(TopLeft(group->child(2), group), {240, 30}, "three columns fit");
}

TEST_F(LayoutTest, ContentSizeFitterGrowsScrollContentToItsRows) {
  // Scroll content as the menu builds it: a fixed-column grid that is as tall as its rows.
  Object* content = Group({600, 100});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  grid->cellSize = {180, 240};
  grid->spacing = {20, 20};
  grid->padding = {10, 10, 40, 40};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto* fitter = content->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Children(content, 10);
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  // Four rows: 80 + 4 * 260 - 20.
  EXPECT_FLOAT_EQ(Size(content).y, 1100);
  EXPECT_FLOAT_EQ(Size(content).x, 600) << "the unfitted axis keeps its size";
  EXPECT_FLOAT_EQ(grid->LayoutPreferredSize(0), 20 + 3 * 200 - 20);

  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  EXPECT_FLOAT_EQ(Size(content).x, 600);
  grid->constraintCount = 2;
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  EXPECT_FLOAT_EQ(Size(content).x, 20 + 2 * 200 - 20);
  EXPECT_FLOAT_EQ(Size(content).y, 80 + 5 * 260 - 20);
}

TEST_F(LayoutTest, RowControlsChildWidthsFromPreferredAndFlexibleSizes) {
  Object* group = Group({600, 100});
  auto* row = group->AddComponent<HorizontalLayoutGroup>();
  row->padding = {10, 10, 0, 0};
  row->spacing = 10;
  row->childControlWidth = true;
  row->childForceExpandWidth = false;
  auto children = Children(group, 3, {50, 40});
  const float preferred[] = {100, 200, 100};
  const float flexible[] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    auto* e = children[static_cast<size_t>(i)]->AddComponent<LayoutElement>();
    e->preferredWidth = preferred[i];
    e->flexibleWidth = flexible[i];
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  // 600 - 20 padding - 20 spacing - 400 preferred leaves 160 for the one flexible child.
  ExpectAt(TopLeft(children[0], group), {10, 0}, "first");
  ExpectAt(TopLeft(children[1], group), {120, 0}, "second");
  ExpectAt(TopLeft(children[2], group), {490, 0}, "third");
  EXPECT_FLOAT_EQ(Size(children[1]).x, 360);
  EXPECT_FLOAT_EQ(Size(children[0]).y, 40) << "heights are not controlled";
  EXPECT_FLOAT_EQ(row->LayoutPreferredSize(0), 440);

  // Without control, forced expansion spreads equal slots and the alignment places each child in its slot.
  row->childControlWidth = false;
  row->childForceExpandWidth = true;
  row->padding = {};
  row->spacing = 0;
  row->childAlignment = TextAnchor::MiddleCenter;
  for (Object* c : children) c->transform().SetSizeDelta({100, 40});
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  ExpectAt(TopLeft(children[0], group), {50, 30}, "slot 0");
  ExpectAt(TopLeft(children[1], group), {250, 30}, "slot 1");
  ExpectAt(TopLeft(children[2], group), {450, 30}, "slot 2");
  EXPECT_FLOAT_EQ(Size(children[2]).x, 100);
}

TEST_F(LayoutTest, ColumnStacksDownwardsAndAlignsTheBlock) {
  Object* group = Group({400, 400});
  auto* column = group->AddComponent<VerticalLayoutGroup>();
  column->padding = {0, 0, 10, 20};
  column->spacing = 10;
  column->childForceExpandHeight = false;
  column->childAlignment = TextAnchor::LowerCenter;
  Object* a = Rectangle(group, "a", {0, 0, 100, 100});
  Object* b = Rectangle(group, "b", {0, 0, 100, 50});
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  // 160 of content in 400 - 30 padding: the block sits on the bottom padding.
  ExpectAt(TopLeft(a, group), {150, 220}, "a");
  ExpectAt(TopLeft(b, group), {150, 330}, "b");

  column->childControlWidth = true;
  column->childControlHeight = true;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = true;
  column->childAlignment = TextAnchor::UpperLeft;
  LayoutRebuilder::ForceRebuildLayoutImmediate(group);
  // Nothing prefers any size: both share the 360 left after padding and spacing.
  EXPECT_FLOAT_EQ(Size(a).x, 400);
  EXPECT_FLOAT_EQ(Size(a).y, 180);
  ExpectAt(TopLeft(b, group), {0, 200}, "b after a and the spacing");
}

TEST_F(LayoutTest, LayoutPhaseRebuildsWhenChildrenComeGoOrResize) {
  Object* group = Group({600, 100});
  auto* row = group->AddComponent<HorizontalLayoutGroup>();
  row->childForceExpandWidth = false;
  row->spacing = 10;
  auto children = Children(group, 2);
  Frames();
  ExpectAt(TopLeft(children[1], group), {110, 0}, "laid out in the first frame");

  Object* added = Rectangle(group, "added", {0, 0, 50, 50});
  Frames();
  ExpectAt(TopLeft(added, group), {220, 0}, "a new child is placed in the next layout phase");

  children[0]->SetActive(false);
  Frames();
  ExpectAt(TopLeft(children[1], group), {0, 0}, "a hidden child gives up its place");
  ExpectAt(TopLeft(added, group), {110, 0}, "and the rest move up");

  children[1]->transform().SetSizeDelta({300, 100});
  Frames();
  ExpectAt(TopLeft(added, group), {310, 0}, "a resized child pushes the next one");

  auto* ignored = added->AddComponent<LayoutElement>();
  ignored->ignoreLayout = true;
  added->transform().SetAnchoredPosition({500, -40});
  Frames();
  EXPECT_EQ(added->transform().anchoredPosition(), (Vec2{500, -40})) << "ignoreLayout leaves it alone";

  // Nested groups: the outer column follows the height of an inner row that a fitter sizes.
  Object* outer = Rectangle(canvas, "outer", {0, 0, 600, 800});
  auto* column = outer->AddComponent<VerticalLayoutGroup>();
  column->childForceExpandHeight = false;
  column->childControlHeight = true;
  column->childForceExpandWidth = false;
  Object* inner = Rectangle(outer, "inner", {0, 0, 600, 10});
  inner->AddComponent<HorizontalLayoutGroup>();
  auto* cell = Rectangle(inner, "cell", {0, 0, 100, 10})->AddComponent<LayoutElement>();
  cell->preferredHeight = 120;
  auto* innerRow = inner->GetComponent<HorizontalLayoutGroup>();
  innerRow->childControlHeight = true;
  // Otherwise the row would count as flexible and take the column's spare height.
  innerRow->childForceExpandHeight = false;
  Object* below = Rectangle(outer, "below", {0, 0, 100, 10});
  below->AddComponent<LayoutElement>()->preferredHeight = 30;
  Frames();
  ExpectAt(TopLeft(below, outer), {0, 120}, "below the inner row");
  cell->preferredHeight = 200;
  Frames();
  ExpectAt(TopLeft(below, outer), {0, 200}, "a change deep inside reaches the outer layout");
}

}  // namespace
}  // namespace sw::test
