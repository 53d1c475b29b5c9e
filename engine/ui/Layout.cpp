/*
 * Finds which layouts have gone stale and rebuilds them, one axis after the other. Controllers
 * enter a per-engine list when enabled, and the first to do so installs a hook on the layout
 * phase. That hook compares a fresh hash of each controller's inputs with the one stored after its
 * last rebuild, climbs from each changed or dirty controller to its outermost layout, and rebuilds
 * from there. Wanted sizes are gathered by asking an object's components and letting priority
 * decide, so groups, fitters, texts and images need not know about each other.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Text.h"

namespace sw {
namespace {

struct LayoutSystem {
  std::vector<Ref<LayoutController>> controllers;
  // Zero means the layout hook is not installed yet; Install() relies on this to add it once per
  // engine.
  int hook = 0;
};

LayoutSystem& System() {
  return Engine::Get().Service<LayoutSystem>();
}

// What texts and images want: their text's size, their sprite's size.
struct GraphicSizes {
  float preferred[2] = {-1, -1};
  bool any = false;
};

GraphicSizes GraphicSizesOf(Component* c) {
  GraphicSizes s;
  if (auto* text = dynamic_cast<Text*>(c)) {
    s.preferred[0] = text->preferredWidth();
    s.preferred[1] = text->preferredHeight();
    s.any = true;
  } else if (auto* image = dynamic_cast<Image*>(c); image && image->sprite()) {
    Vec2 size = image->sprite()->size();
    // A sliced image can stretch its middle, so it only asks for room for its borders: borders of
    // 12 left and 12 right give a preferred width of 24, whatever the sprite's own width.
    if (image->type() == Image::Type::Sliced) {
      const SpriteBorder& b = image->sprite()->border();
      size = {b.left + b.right, b.top + b.bottom};
    }
    s.preferred[0] = size.x;
    s.preferred[1] = size.y;
    s.any = true;
  }
  return s;
}

enum class Property { Min, Preferred, Flexible };

float GetProperty(const Object* object, int axis, Property p) {
  if (!object) return 0;
  float value = 0;
  int best = std::numeric_limits<int>::min();
  // Negative answers are skipped, a higher priority replaces the value, and equal priorities keep
  // the larger one. With a group wanting 120 at priority 0 and a LayoutElement wanting 80 at
  // priority 1, the result is 80 in either component order; if the LayoutElement says -1, the 120
  // stands. If nobody answers, the result stays 0.
  auto consider = [&](float v, int priority) {
    if (v < 0 || priority < best) return;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  };
  for (auto& c : object->components()) {
    if (!c->isActiveAndEnabled() || c->isDestroyPending()) continue;
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
      float v = p == Property::Min         ? e->LayoutMinSize(axis)
                : p == Property::Preferred ? e->LayoutPreferredSize(axis)
                                           : e->LayoutFlexibleSize(axis);
      consider(v, e->LayoutPriority());
    } else if (p == Property::Preferred) {
      // Texts and images take part only in the preferred size, and at priority 0, so a default
      // LayoutElement (priority 1) that gives a value overrides them.
      GraphicSizes s = GraphicSizesOf(c.get());
      if (s.any) consider(s.preferred[axis], 0);
    }
  }
  return value;
}

// Feeds in what can change the size wanted by this one object; children are not visited. Text goes
// in by content and a sprite by its address, so assigning another string or sprite changes the
// hash.
void HashElement(LayoutHash& h, const Object* o) {
  h.Add(static_cast<const void*>(o));
  h.Add(o->activeSelf());
  h.Add(o->transform().rect().size());
  for (auto& c : o->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* e = dynamic_cast<LayoutElement*>(c.get())) {
      h.Add(e->ignoreLayout);
      for (int axis = 0; axis < 2; ++axis) {
        h.Add(e->LayoutMinSize(axis));
        h.Add(e->LayoutPreferredSize(axis));
        h.Add(e->LayoutFlexibleSize(axis));
      }
      h.Add(e->priority);
    } else if (auto* text = dynamic_cast<Text*>(c.get())) {
      h.Add(static_cast<uint64_t>(std::hash<std::string>{}(text->text())));
      h.Add(text->fontSize());
    } else if (auto* image = dynamic_cast<Image*>(c.get())) {
      h.Add(static_cast<const void*>(image->sprite().get()));
    }
  }
}

bool Within(const Object* o, const Object* root) {
  return o == root || o->IsChildOf(root);
}

// The outermost object of the layout that `o` belongs to: up through parents
// that arrange their children.
Object* LayoutRoot(Object* o) {
  Object* root = o;
  // Climbs only while each parent has an enabled group. For a label in a row in a column it
  // returns the column; the first parent without a group ends the climb, even if there are groups
  // higher up. An object whose parent has no group is its own root.
  for (Object* p = o->parent(); p; p = p->parent()) {
    bool group = false;
    for (auto* g : p->GetComponents<LayoutGroup>()) group = group || g->isActiveAndEnabled();
    if (!group) break;
    root = p;
  }
  return root;
}

bool Live(const Component* c) {
  return c->isActiveAndEnabled() && !c->isDestroyPending();
}

bool HasLayoutElement(const Object* o) {
  for (auto& c : o->components()) {
    if (dynamic_cast<ILayoutElement*>(c.get()) && Live(c.get())) return true;
  }
  return false;
}

bool HasLayoutController(const Object* o) {
  for (auto& c : o->components()) {
    if (dynamic_cast<LayoutController*>(c.get()) && Live(c.get())) return true;
  }
  return false;
}

// What everything wants, leaves first. A subtree without layout elements at
// its top is left alone: layouts further down are layouts of their own.
void Calculate(Object* o, int axis) {
  if (!o->activeInHierarchy() || !HasLayoutElement(o)) return;
  // Children go first because a group's totals are sums or maxima of what its children want, and
  // nested groups must have theirs ready by then.
  for (size_t i = 0; i < o->childCount(); ++i) Calculate(o->child(i), axis);
  for (auto& c : o->components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (e && Live(c.get())) e->CalculateLayoutInput(axis);
  }
}

// Sets the rectangles, parents first (children rely on their parent's size).
void Control(Object* o, int axis) {
  // The descent ends at the first object without a live controller, so a layout below a plain
  // object is not reached from here.
  if (!o->activeInHierarchy() || !HasLayoutController(o)) return;
  // Fitters size their own rectangle before the groups arrange the children.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& comp : o->components()) {
      auto* c = dynamic_cast<LayoutController*>(comp.get());
      if (!c || !Live(c) || c->controlsOwnRect() != (pass == 0)) continue;
      c->SetLayout(axis);
    }
  }
  for (size_t i = 0; i < o->childCount(); ++i) Control(o->child(i), axis);
}

// The outermost objects with layouts in the subtree (the object itself when it has one).
void CollectLayoutRoots(Object* o, std::vector<Object*>& out) {
  if (!o->activeInHierarchy()) return;
  // Stops at the first match on each branch, as Rebuild() goes on downwards from there itself.
  if (HasLayoutController(o) || HasLayoutElement(o)) {
    out.push_back(o);
    return;
  }
  for (size_t i = 0; i < o->childCount(); ++i) CollectLayoutRoots(o->child(i), out);
}

void Rebuild(Object* root) {
  // Both steps for x must finish before y starts, since heights may depend on the widths just set.
  // A flexible grid, for example, counts its columns from its new width to learn how many rows it
  // needs.
  for (int axis = 0; axis < 2; ++axis) {
    Calculate(root, axis);
    Control(root, axis);
  }
}

}  // namespace

// ---------------------------------------------------------------- LayoutElement

void LayoutElement::Dump(DumpFields& out) const {
  out.Add("ignoreLayout", ignoreLayout);
  out.Add("preferred", Vec2{preferredWidth, preferredHeight});
  out.Add("flexible", Vec2{flexibleWidth, flexibleHeight});
}

// ---------------------------------------------------------------- LayoutUtility

float LayoutUtility::GetMinSize(const Object* object, int axis) {
  return GetProperty(object, axis, Property::Min);
}

float LayoutUtility::GetPreferredSize(const Object* object, int axis) {
  return std::max(GetProperty(object, axis, Property::Min), GetProperty(object, axis, Property::Preferred));
}

float LayoutUtility::GetFlexibleSize(const Object* object, int axis) {
  return GetProperty(object, axis, Property::Flexible);
}

std::vector<Object*> LayoutUtility::LayoutChildren(const Object* parent) {
  std::vector<Object*> out;
  out.reserve(parent->childCount());
  for (size_t i = 0; i < parent->childCount(); ++i) {
    Object* c = parent->child(i);
    // Tests the child's own active flag, not the whole hierarchy's, so the answer does not depend
    // on whether an ancestor is hidden.
    if (!c->activeSelf() || !c->transform().isRect() || c->isDestroyPending()) continue;
    bool ignored = false;
    for (auto& comp : c->components()) {
      auto* e = dynamic_cast<LayoutElement*>(comp.get());
      if (e && e->enabled() && !e->isDestroyPending() && e->ignoreLayout) ignored = true;
    }
    if (!ignored) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- LayoutHash

void LayoutHash::Add(float v) {
  // Hashes the bit pattern rather than a converted number, as a cast to integer would make 0.25
  // and 0.75 look alike. A NaN with unchanged bits also hashes the same each time, so it does not
  // cause a rebuild every frame.
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  Add(static_cast<uint64_t>(bits));
}

// Each word is mixed into the running state, so order counts: the same fields must be added in the
// same order each time for two hashes to be comparable.
void LayoutHash::Add(uint64_t v) {
  // One multiply-xorshift round per word.
  h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
  h_ *= 0xff51afd7ed558ccdull;
  h_ ^= h_ >> 33;
}

// ---------------------------------------------------------------- LayoutController

void LayoutController::OnEnable() {
  LayoutRebuilder::Install();
  System().controllers.push_back(this);
  // Forces a rebuild in the next layout phase whatever the stored signature says, since things may
  // have changed while this controller was off the list.
  dirty_ = true;
}

void LayoutController::OnDisable() {
  auto& list = System().controllers;
  // Drops this controller and, in the same sweep, entries whose component is gone.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Ref<LayoutController>& r) { return !r || r.get() == this; }),
             list.end());
  // The layout above may have depended on this one.
  if (Object* p = object()->parent()) LayoutRebuilder::MarkLayoutForRebuild(p);
}

void LayoutController::HashInputs(LayoutHash& h) const {
  h.Add(transform().rect().size());
  h.Add(static_cast<uint64_t>(object()->childCount()));
}

// Runs in each layout phase for every active controller that is not already dirty, so whatever
// HashInputs() overrides read should stay cheap.
uint64_t LayoutController::Signature() const {
  LayoutHash h;
  HashInputs(h);
  return h.value();
}

// ---------------------------------------------------------------- ContentSizeFitter

namespace {
const char* FitName(ContentSizeFitter::FitMode m) {
  switch (m) {
    case ContentSizeFitter::FitMode::Unconstrained:
      return "Unconstrained";
    case ContentSizeFitter::FitMode::MinSize:
      return "MinSize";
    case ContentSizeFitter::FitMode::PreferredSize:
      return "PreferredSize";
  }
  return "Unconstrained";
}
}  // namespace

void ContentSizeFitter::Dump(DumpFields& out) const {
  out.Add("horizontalFit", FitName(horizontalFit));
  out.Add("verticalFit", FitName(verticalFit));
}

// Reads sizes gathered by Calculate() for the same axis, so it must run after it. An unconstrained
// axis returns early and keeps the size it has.
void ContentSizeFitter::SetLayout(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(object(), axis)
                                        : LayoutUtility::GetPreferredSize(object(), axis);
  transform().SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::HashInputs(LayoutHash& h) const {
  LayoutController::HashInputs(h);
  h.Add(static_cast<int>(horizontalFit));
  h.Add(static_cast<int>(verticalFit));
  // Without this, a new text or sprite on the fitter's own object would leave the signature
  // unchanged and the rectangle at its old size.
  HashElement(h, object());
}

// ---------------------------------------------------------------- LayoutRebuilder

void LayoutRebuilder::Install() {
  LayoutSystem& sys = System();
  if (sys.hook != 0) return;
  sys.hook = Engine::Get().AddHook(FramePhase::Layout, [] { LayoutRebuilder::RebuildDirty(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Transform& rect) {
  ForceRebuildLayoutImmediate(rect.object());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Object* root) {
  // An inactive object is left as it is, and its controllers keep their dirty flags.
  if (!root || !root->activeInHierarchy()) return;
  // A rectangle without a layout of its own rebuilds the layouts inside it.
  std::vector<Object*> roots;
  CollectLayoutRoots(root, roots);
  for (Object* r : roots) Rebuild(r);
  // What was just laid out is up to date.
  auto controllers = System().controllers;
  for (auto& ref : controllers) {
    LayoutController* c = ref.get();
    if (!c || !Within(c->object(), root)) continue;
    // The signature has to be taken after the rebuild. It includes rectangle sizes that the
    // rebuild itself may have changed, and an earlier hash would look like a new change in the
    // next layout phase.
    c->signature_ = c->Signature();
    c->dirty_ = false;
  }
}

void LayoutRebuilder::MarkLayoutForRebuild(Object* object) {
  if (!object) return;
  // Marking the root is enough to reach the groups in between, because a dirty controller is
  // rebuilt from its outermost layout down. The object's own controllers are marked too, as it may
  // have a fitter that is not part of the climb.
  for (auto* c : LayoutRoot(object)->GetComponents<LayoutController>()) c->SetDirty();
  for (auto* c : object->GetComponents<LayoutController>()) c->SetDirty();
}

void LayoutRebuilder::RebuildDirty(const Object* under) {
  auto& list = System().controllers;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<LayoutController>& r) { return !r; }),
             list.end());
  std::vector<Object*> roots;
  auto controllers = list;
  for (auto& r : controllers) {
    LayoutController* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->isDestroyPending()) continue;
    if (under && !Within(c->object(), under)) continue;
    // A dirty controller skips the hashing; the others are rebuilt only when their inputs hash
    // differently from last time.
    if (!c->dirty_ && c->Signature() == c->signature_) continue;
    Object* root = LayoutRoot(c->object());
    // Several changed controllers often share one root, which is listed once so that it is rebuilt
    // once.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  // A root inside another root is rebuilt with it.
  std::vector<Object*> outer;
  for (Object* r : roots) {
    bool inside =
        std::any_of(roots.begin(), roots.end(), [&](Object* o) { return o != r && r->IsChildOf(o); });
    if (!inside) outer.push_back(r);
  }
  for (Object* r : outer) ForceRebuildLayoutImmediate(r);
}

}  // namespace sw
