#pragma once
// Automatic layout of rectangles. Layout groups (engine/ui/LayoutGroups.h)
// place and size their children; a content size fitter sizes its own
// rectangle to what its content prefers. Layout runs in the engine's layout
// phase for every group whose inputs changed since the last run (children
// added, removed, shown, hidden or resized, its own size or settings
// changed), and at once with LayoutRebuilder::ForceRebuildLayoutImmediate.
//
// A rebuild goes as the familiar engines do it: sizes wanted along x are
// gathered from the leaves up, then x is set from the top down, then the same
// for y, so a grid can count its rows from the width it was just given.
//
// What an element wants is asked of its components that implement
// ILayoutElement (groups do; LayoutElement overrides them), and of texts and
// images, which want their text's or sprite's size. An element that says
// nothing wants nothing (0).

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"  // TextAnchor

namespace sw {

class Transform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Sizes an element wants along an axis (0 = x, 1 = y); a negative value says nothing.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called leaves first, x before y, before the values are read.
  virtual void CalculateLayoutInput(int axis) { (void)axis; }
  virtual float LayoutMinSize(int axis) const = 0;
  virtual float LayoutPreferredSize(int axis) const = 0;
  virtual float LayoutFlexibleSize(int axis) const = 0;
  // The highest priority that gives a value (>= 0) wins.
  virtual int LayoutPriority() const { return 0; }
};

// Overrides the sizes an element wants, or takes it out of its group's layout.
class LayoutElement : public Component, public ILayoutElement {
 public:
  const char* kind() const override { return "LayoutElement"; }
  void Dump(DumpFields& out) const override;

  // Left alone by the parent's layout group.
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  // Share of the leftover space; 0 takes none.
  float flexibleWidth = -1, flexibleHeight = -1;
  int priority = 1;

  float LayoutMinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  float LayoutPreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
  float LayoutFlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int LayoutPriority() const override { return priority; }
};

class LayoutUtility {
 public:
  // What the object wants along the axis, from every element on it.
  static float GetMinSize(const Object* object, int axis);
  // Never below the minimum size.
  static float GetPreferredSize(const Object* object, int axis);
  static float GetFlexibleSize(const Object* object, int axis);
  // The children a layout group arranges: active rectangles not marked ignoreLayout, in sibling order.
  static std::vector<Object*> LayoutChildren(const Object* parent);
};

// Small running hash for change detection.
class LayoutHash {
 public:
  void Add(float v);
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
  void Add(uint64_t v);
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// Something that sets rectangles during layout: a group (its children) or a
// fitter (its own rectangle).
class LayoutController : public Component {
 public:
  // Sets the rectangles along the axis (0 = x, 1 = y).
  virtual void SetLayout(int axis) = 0;
  // Fitters size their own rectangle and go before the groups of the same object.
  virtual bool controlsOwnRect() const { return false; }
  // Marks the layout for a rebuild in this frame's layout phase.
  void SetDirty() { dirty_ = true; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Everything the layout depends on; a change triggers a rebuild.
  virtual void HashInputs(LayoutHash& h) const;

 private:
  friend class LayoutRebuilder;
  uint64_t Signature() const;
  bool dirty_ = true;
  uint64_t signature_ = 0;
};

// Sizes its own rectangle to the minimum or preferred size of its content
// (the layout group on the same object, a text, an image ...).
class ContentSizeFitter : public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  const char* kind() const override { return "ContentSizeFitter"; }
  void Dump(DumpFields& out) const override;

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis) override;
  bool controlsOwnRect() const override { return true; }

 protected:
  void HashInputs(LayoutHash& h) const override;
};

class LayoutRebuilder {
 public:
  // Lays out the rectangle and everything below it now ("rebuild the layout now").
  static void ForceRebuildLayoutImmediate(Transform& rect);
  static void ForceRebuildLayoutImmediate(Object* object);
  // Asks for a rebuild of the layout that the object belongs to in this frame's layout phase.
  static void MarkLayoutForRebuild(Object* object);
  // Rebuilds every layout whose inputs changed; the layout phase calls it. With
  // `under`, only layouts inside that object's subtree.
  static void RebuildDirty(const Object* under = nullptr);
  // Installs the layout phase for this engine (idempotent; layout controllers call it).
  static void Install();
};

}  // namespace sw
