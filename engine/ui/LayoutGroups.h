#pragma once
// Layout groups arrange the active child rectangles of their object (those
// not marked ignoreLayout by a LayoutElement), in sibling order, inside the
// object's rectangle less its padding. Children are anchored to the group's
// top-left corner as they are placed.
//
// GridLayoutGroup: cells of one size with spacing, filled from a start corner
// along a start axis, with a fixed column count, a fixed row count or as
// many columns as fit; the block of cells is aligned in the rectangle by the
// child alignment.
//
// HorizontalLayoutGroup / VerticalLayoutGroup: one row or one column with
// spacing. With "control child size" a group sets its children's size along
// that axis (between their minimum and preferred sizes, plus a share of the
// leftover space for flexible children); without it children keep their
// size. "Force expand" counts every child as flexible, so children (or the
// slots they sit in) spread over the free space.

#include <vector>

#include "engine/ui/Layout.h"

namespace sw {

class LayoutGroup : public LayoutController, public ILayoutElement {
 public:
  void Dump(DumpFields& out) const override;

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInput(int axis) override;
  float LayoutMinSize(int axis) const override { return totalMin_[axis]; }
  float LayoutPreferredSize(int axis) const override { return totalPreferred_[axis]; }
  float LayoutFlexibleSize(int axis) const override { return totalFlexible_[axis]; }

 protected:
  void HashInputs(LayoutHash& h) const override;
  // The group's own settings, for change detection.
  virtual void HashSettings(LayoutHash& h) const { (void)h; }
  // Whether the group reads what its children want along the axis (else only their rectangles).
  virtual bool UsesChildLayoutSizes(int axis) const {
    (void)axis;
    return false;
  }

  const std::vector<Object*>& rectChildren() const { return rectChildren_; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where a block of that size starts along the axis (from the left or top edge), after padding and
  // alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis (x: left to right; y: top to bottom).
  float GetAlignmentOnAxis(int axis) const;
  // Places the child `pos` from the group's left (x) or top (y) edge; a
  // negative size keeps the child's current size.
  static void SetChildAlongAxis(Object* child, int axis, float pos, float size = -1);

 private:
  std::vector<Object*> rectChildren_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  const char* kind() const override { return "GridLayoutGroup"; }
  void Dump(DumpFields& out) const override;

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 protected:
  void HashSettings(LayoutHash& h) const override;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  void Dump(DumpFields& out) const override;

  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = false, childControlHeight = false;

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void HashSettings(LayoutHash& h) const override;
  bool UsesChildLayoutSizes(int axis) const override {
    return axis == 0 ? childControlWidth : childControlHeight;
  }

 private:
  void GetChildSizes(Object* child, int axis, float* min, float* preferred, float* flexible) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  const char* kind() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  const char* kind() const override { return "VerticalLayoutGroup"; }
};

}  // namespace sw
