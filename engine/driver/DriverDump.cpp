// The driver's dump: the live state as one JSON document (see docs/driver.md).

#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/driver/Driver.h"

namespace sw {
namespace {

using nlohmann::json;

// Colours and vectors become plain arrays of their components. Other types go through the JSON
// library's own conversion, so a type added to the value variant must either be convertible there
// or get its own branch, or this does not compile.
json ToJson(const DumpFields::Value& v) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Color>)
          return json::array({x.r, x.g, x.b, x.a});
        else if constexpr (std::is_same_v<T, Vec2>)
          return json::array({x.x, x.y});
        else if constexpr (std::is_same_v<T, Vec3>)
          return json::array({x.x, x.y, x.z});
        else
          return json(x);
      },
      v);
}

// Describes one object, with its components nested inside. It only reads state, so a dump does not
// advance the game.
json ObjectJson(Object* o) {
  json j;
  j["path"] = o->path();
  j["name"] = o->name();
  j["active"] = o->activeInHierarchy();
  j["scene"] = o->scene() ? o->scene()->name() : "";
  j["sibling"] = o->siblingIndex();
  Rect r;
  if (o->transform().isRect()) {
    r = RectUtility::ScreenBounds(o->transform());
  } else {
    // An object without a rectangle gets an empty one at the point where its position lands on
    // screen.
    Vec2 p = RectUtility::WorldToScreen(o->transform().position(), RectUtility::CameraFor(o));
    r = {p.x, p.y, 0, 0};
  }
  // Screen pixels with the origin at the top-left corner.
  float top = static_cast<float>(Engine::Get().screenHeight()) - (r.y + r.height);
  // The second number is the top edge: on a screen 720 high, a rectangle with y 100 and height 50
  // ends up at 720 - 150 = 570.
  j["rect"] = json::array({r.x, top, r.width, r.height});
  Vec3 p = o->transform().position();
  j["position"] = json::array({p.x, p.y, p.z});
  j["rotation"] = o->transform().rotation();
  Vec3 s = o->transform().localScale();
  j["scale"] = json::array({s.x, s.y, s.z});
  json comps = json::array();
  for (auto& c : o->components()) {
    if (c->isDestroyPending()) continue;
    json cj;
    cj["kind"] = c->kind();
    cj["enabled"] = c->enabled();
    DumpFields f;
    c->Dump(f);
    // Dumped fields sit beside "kind" and "enabled", so a field with one of those names would
    // replace the value set above.
    for (auto& [k, v] : f.fields()) cj[k] = ToJson(v);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  return j;
}

}  // namespace

std::string DumpState() {
  json doc;
  doc["time"] = Engine::Get().time().time;
  doc["frame"] = Engine::Get().time().frameCount;
  json scenes = json::array();
  for (Scene* s : SceneManager::LoadedScenes()) scenes.push_back(s->name());
  doc["scenes"] = scenes;
  json objects = json::array();
  Engine::Get().world().ForEachObject([&](Object* o) {
    if (!o->isDestroyPending()) objects.push_back(ObjectJson(o));
    return true;
  });
  doc["objects"] = std::move(objects);
  // The JSON library's default object type sorts its keys, so the output is alphabetical within
  // each object, whatever the order of assignment here.
  return doc.dump(2) + "\n";
}

}  // namespace sw
