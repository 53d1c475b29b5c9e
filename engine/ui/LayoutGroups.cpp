/*
 * Arranges child rectangles in a grid, a row or a column. For each axis CalculateLayoutInput()
 * must run first: it refreshes the cached child list and stores the group's minimum, preferred and
 * flexible totals, which SetLayout() and any enclosing layout then read. Positions are worked out
 * as distances from the left and top edges and turned into anchors, size and anchored position in
 * one shared place. The settings and child values the groups depend on are also hashed, which is
 * how a change to them leads to a new layout.
 */
#include "engine/ui/LayoutGroups.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Object.h"

namespace sw {
namespace {

float Along(Vec2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}

const char* CornerName(GridLayoutGroup::Corner c) {
  switch (c) {
    case GridLayoutGroup::Corner::UpperLeft:
      return "UpperLeft";
    case GridLayoutGroup::Corner::UpperRight:
      return "UpperRight";
    case GridLayoutGroup::Corner::LowerLeft:
      return "LowerLeft";
    case GridLayoutGroup::Corner::LowerRight:
      return "LowerRight";
  }
  return "UpperLeft";
}

const char* ConstraintName(GridLayoutGroup::Constraint c) {
  switch (c) {
    case GridLayoutGroup::Constraint::Flexible:
      return "Flexible";
    case GridLayoutGroup::Constraint::FixedColumnCount:
      return "FixedColumnCount";
    case GridLayoutGroup::Constraint::FixedRowCount:
      return "FixedRowCount";
  }
  return "Flexible";
}

// Rounds up for non-negative `a`: 7 children in 3 columns need (7 + 3 - 1) / 3 = 3 rows. A divisor
// of zero or less gives `a` itself, as if each line held one child.
int CeilDiv(int a, int b) {
  return b <= 0 ? a : (a + b - 1) / b;
}

}  // namespace

// ---------------------------------------------------------------- LayoutGroup

void LayoutGroup::Dump(DumpFields& out) const {
  out.Add("padding", Vec2{padding.left, padding.top});
  out.Add("childAlignment", ToString(childAlignment));
  out.Add("preferredSize", Vec2{totalPreferred_[0], totalPreferred_[1]});
}

void LayoutGroup::CalculateLayoutInput(int axis) {
  (void)axis;
  // SetLayout() works on this cached list, so overrides must call this base version before using
  // rectChildren(). It is refreshed for both axes.
  rectChildren_ = LayoutUtility::LayoutChildren(object());
}

void LayoutGroup::HashInputs(LayoutHash& h) const {
  LayoutController::HashInputs(h);
  h.Add(padding.left);
  h.Add(padding.right);
  h.Add(padding.top);
  h.Add(padding.bottom);
  h.Add(static_cast<int>(childAlignment));
  HashSettings(h);
  bool sizes[2] = {UsesChildLayoutSizes(0), UsesChildLayoutSizes(1)};
  for (Object* c : LayoutUtility::LayoutChildren(object())) {
    // Cheap fields for every child; what it wants only where the group reads it.
    const Transform& t = c->transform();
    h.Add(static_cast<const void*>(c));
    h.Add(t.sizeDelta());
    h.Add(t.anchorMin());
    h.Add(t.anchorMax());
    for (int axis = 0; axis < 2; ++axis) {
      // Asking what a child wants means going through its components, so it is done only for axes
      // where the group uses the answer. Child positions are not hashed: moving a child alone does
      // not start a rebuild.
      if (!sizes[axis]) continue;
      h.Add(LayoutUtility::GetMinSize(c, axis));
      h.Add(LayoutUtility::GetPreferredSize(c, axis));
      h.Add(LayoutUtility::GetFlexibleSize(c, axis));
    }
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Relies on the anchor values running row by row, three to a row from the top left. Value 5 gives
// column 2 and row 1, so 1.0 along x (right) and 0.5 along y (middle).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Places a block of content inside the padding by sharing out the spare room. With width 300,
// padding 10 left and 20 right, and content 150 wide, 120 is spare; centred, the block starts at
// 10 + 60 = 70. If the content is too big, the spare room is negative and the block sticks out on
// the side the alignment faces away from, or on both when centred.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = Along(transform().rect().size(), axis);
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Object* child, int axis, float pos, float size) {
  Transform& t = child->transform();
  // A negative size keeps the current one. It has to be read here, before the anchors change,
  // because a stretched rectangle's size depends on them.
  if (size < 0) size = Along(t.rect().size(), axis);
  Vec2 amin = t.anchorMin(), amax = t.anchorMax(), sd = t.sizeDelta(), ap = t.anchoredPosition();
  Vec2 pivot = t.pivot();
  if (axis == 0) {
    // From the left edge.
    amin.x = amax.x = 0;
    sd.x = size;
    ap.x = pos + size * pivot.x;
  } else {
    // From the top edge, measured downwards.
    amin.y = amax.y = 1;
    sd.y = size;
    ap.y = -pos - size * (1 - pivot.y);
  }
  // Size and position are written after the anchors, so the final rectangle comes from the values
  // computed above. The other axis is written back as it was read.
  t.SetAnchors(amin, amax);
  t.SetSizeDelta(sd);
  t.SetAnchoredPosition(ap);
}

// ---------------------------------------------------------------- GridLayoutGroup

void GridLayoutGroup::Dump(DumpFields& out) const {
  LayoutGroup::Dump(out);
  out.Add("cellSize", cellSize);
  out.Add("spacing", spacing);
  out.Add("startCorner", CornerName(startCorner));
  out.Add("startAxis", startAxis == Axis::Horizontal ? "Horizontal" : "Vertical");
  out.Add("constraint", ConstraintName(constraint));
  out.Add("constraintCount", constraintCount);
}

// Each setting that affects the grid belongs here; one left out could be changed without the
// layout noticing.
void GridLayoutGroup::HashSettings(LayoutHash& h) const {
  h.Add(cellSize);
  h.Add(spacing);
  h.Add(static_cast<int>(startCorner));
  h.Add(static_cast<int>(startAxis));
  h.Add(static_cast<int>(constraint));
  h.Add(constraintCount);
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  LayoutGroup::CalculateLayoutInput(axis);
  int n = static_cast<int>(rectChildren().size());
  int count = std::max(1, constraintCount);
  if (axis == 0) {
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
      minColumns = preferredColumns = CeilDiv(n, count);
    } else {
      // With no fixed count the grid prefers to be about square: 10 children give ceil(3.16) = 4
      // columns. The minimum stays at one column.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    // Each column counts one cell and one gap, and the last gap is taken off again: 4 columns of
    // 100 with spacing 10 come to 4 * 110 - 10 = 430 plus padding. The flexible size of -1 means
    // the grid has no say in it.
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1,
                          0);
    return;
  }
  int minRows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(n, count);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = count;
  } else {
    // This width is already the new one, because x is set before y is calculated. The small 0.001
    // keeps an exact fit from losing a column to rounding: 320 wide with cells of 100 and spacing
    // 10 gives 330 / 110 = 3 columns, so 10 children need 4 rows.
    float width = transform().rect().width;
    int columns =
        std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                (cellSize.x + spacing.x))));
    minRows = CeilDiv(n, columns);
  }
  float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayout(int axis) {
  const auto& children = rectChildren();
  if (axis == 0) {
    // Sizes only; positions need both axes and are set with y.
    for (Object* c : children) {
      Transform& t = c->transform();
      t.SetAnchors({0, 1}, {0, 1});
      t.SetSizeDelta(cellSize);
    }
    return;
  }
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  Vec2 size = transform().rect().size();
  int cellsX = 1, cellsY = 1;
  int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    if (n > cellsX) cellsY = CeilDiv(n, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    if (n > cellsY) cellsX = CeilDiv(n, cellsY);
  } else {
    cellsX =
        cellSize.x + spacing.x <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                                      (cellSize.x + spacing.x))));
    cellsY =
        cellSize.y + spacing.y <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                                      (cellSize.y + spacing.y))));
  }
  // Relies on the order of the corner values: odd ones are on the right, and those from 2 up are
  // at the bottom.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    // Counts only the columns and rows in use, so that alignment works on the visible block. Two
    // children in a grid of 3 fixed columns make a block 2 columns wide, which is then centred as
    // such.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
  }
  // Gaps lie only between cells, so there is one fewer than there are cells: 3 columns of 100 with
  // spacing 10 take 320.
  Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                actualY * cellSize.y + (actualY - 1) * spacing.y};
  Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int x, y;
    // The start axis fills up first. With 3 per row, child 3 lands at x 0, y 1; starting from a
    // right corner mirrors it to x 3 - 1 - 0 = 2.
    if (startAxis == Axis::Horizontal) {
      x = i % perMainAxis;
      y = i / perMainAxis;
    } else {
      x = i / perMainAxis;
      y = i % perMainAxis;
    }
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * x,
                      cellSize.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * y,
                      cellSize.y);
  }
}

// ---------------------------------------------------------------- HorizontalOrVerticalLayoutGroup

void HorizontalOrVerticalLayoutGroup::Dump(DumpFields& out) const {
  LayoutGroup::Dump(out);
  out.Add("spacing", spacing);
  out.Add("childControlWidth", childControlWidth);
  out.Add("childControlHeight", childControlHeight);
  out.Add("childForceExpandWidth", childForceExpandWidth);
  out.Add("childForceExpandHeight", childForceExpandHeight);
}

void HorizontalOrVerticalLayoutGroup::HashSettings(LayoutHash& h) const {
  h.Add(spacing);
  h.Add(childForceExpandWidth);
  h.Add(childForceExpandHeight);
  h.Add(childControlWidth);
  h.Add(childControlHeight);
}

// A child whose size the group does not control reports its current size as both minimum and
// preferred, so it is never squeezed or stretched.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(Object* child, int axis, float* min, float* preferred,
                                                    float* flexible) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (!control) {
    *min = Along(child->transform().rect().size(), axis);
    *preferred = *min;
    *flexible = 0;
  } else {
    *min = LayoutUtility::GetMinSize(child, axis);
    *preferred = LayoutUtility::GetPreferredSize(child, axis);
    *flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives even a child that asks for nothing one share of the spare room. If its
  // size is not controlled, only its slot grows and the child is aligned within it.
  if (expand) *flexible = std::max(*flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  LayoutGroup::CalculateLayoutInput(axis);
  float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when this axis runs across the line of children: x for a column, y for a row.
  bool alongOtherAxis = vertical_ != (axis == 1);
  const auto& children = rectChildren();
  for (Object* c : children) {
    float min, preferred, flexible;
    GetChildSizes(c, axis, &min, &preferred, &flexible);
    if (alongOtherAxis) {
      // Across the line the largest child decides, while along it the sizes add up.
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop added a gap after each child, the last included. Three children of 50 with spacing 10
  // and padding 20 in all come to 20 + 180 - 10 = 190.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  float size = Along(transform().rect().size(), axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float alignment = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = vertical_ != (axis == 1);
  const auto& children = rectChildren();
  if (alongOtherAxis) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (Object* c : children) {
      float min, preferred, flexible;
      GetChildSizes(c, axis, &min, &preferred, &flexible);
      // Across the line each child is fitted on its own. With size 200, padding 10 on each side,
      // minimum 50 and preferred 120, a child gets 120, or the full inner 180 if it has a flexible
      // share.
      float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(c, axis, start, required);
      } else {
        // The child keeps its size and is aligned within its slot: 60 wide in a slot of 180
        // starting at 10, centred, it sits at 10 + 60 = 70.
        float offsetInCell = (required - Along(c->transform().rect().size(), axis)) * alignment;
        SetChildAlongAxis(c, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  float surplus = size - LayoutPreferredSize(axis);
  if (surplus > 0) {
    if (LayoutFlexibleSize(axis) == 0) {
      // Nobody takes the spare room, so the whole line is shifted by the alignment. Padding is
      // subtracted because GetStartOffset() adds it again.
      pos = GetStartOffset(
          axis, LayoutPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
    } else if (LayoutFlexibleSize(axis) > 0) {
      // Spare room per flexible share: size 300, preferred 200 and 2 shares in total give 50, so a
      // child with one share grows by 50.
      flexibleMultiplier = surplus / LayoutFlexibleSize(axis);
    }
  }
  float minMaxLerp = 0;
  // Shows how far the group is between its minimum and preferred size: size 150 between 100 and
  // 200 gives 0.5, so a child with minimum 40 and preferred 80 gets 60. When both are equal the
  // test avoids dividing by zero. Below the minimum it stays 0, and children keep their minimum
  // size even if they overflow.
  if (LayoutMinSize(axis) != LayoutPreferredSize(axis)) {
    minMaxLerp = Clamp01((size - LayoutMinSize(axis)) / (LayoutPreferredSize(axis) - LayoutMinSize(axis)));
  }
  for (Object* c : children) {
    float min, preferred, flexible;
    GetChildSizes(c, axis, &min, &preferred, &flexible);
    float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(c, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - Along(c->transform().rect().size(), axis)) * alignment;
      SetChildAlongAxis(c, axis, pos + offsetInCell);
    }
    // Advances by the slot, not by the child's own size, so children that keep their size still
    // leave the next one in its proper place.
    pos += childSize + spacing;
  }
}

}  // namespace sw
