#pragma once
// A puzzle's definition document ("sw.json" in a puzzle bundle,
// "coordinates.json" in a race bundle): how the picture is presented and where
// each hidden object lies in it. The reader is a pure function of its text.
//
//   {"orientation": "landscape",
//    "hidden_objects": [{"name": "bgd", "x": 0, "y": 0},
//                       {"name": "red apple#2", "x": 105, "y": 40, "rotation": 30}]}
//
// gives LANDSCAPE and one object at (100, 35) (the 5-pixel border taken off),
// rotation -30, image name "red_apple#2" and label key "red apple".

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Vec.h"
#include "game/foundation/Orientation.h"

namespace sprig {

struct HiddenObjectDefinition {
  // Top-left corner of the object's box in picture pixels: origin at the
  // picture's top-left corner, x to the right, y downwards.
  sw::Vec2 position;
  // The object's name exactly as the file gives it.
  std::string text;
  // Degrees; the file's "rotation" with its sign inverted.
  float rotation = 0;

  // `text` with every space (U+0020 only) replaced by "_": the name of the
  // object's image in the bundle (exact, case-sensitive match).
  std::string TrimSpaces() const;
  // The part of `text` before the first "#" (all of it without one): the
  // localization key of the tray label. "apple#1" and "apple#2" share "apple".
  std::string GetLabel() const;

  bool operator==(const HiddenObjectDefinition&) const = default;
};

struct ExerciseDefinition {
  Orientation orientation = Orientation::PORTRAIT;
  // In file order, skipped entries left out; the order is the tray order.
  std::vector<HiddenObjectDefinition> hiddenObjects;
};

class SprigwellsUtils {
 public:
  static constexpr const char* JSON_NAME = "sw.json";
  static constexpr const char* IMAGE_RES_NAME = "sw_res_image";
  static constexpr const char* OBJECTS_RES_NAME = "sw_res_object";
  static constexpr float _fixed_border = 5.0f;

  // Reads one document. With avoidCrashIfJsonIsInvalid (lenient mode) a text
  // that is not a JSON object gives the empty PORTRAIT definition; without it
  // that is an error. In both modes the read fails, naming what is wrong, when
  // "hidden_objects" is absent or not a list, an element is not an object or
  // lacks "name", a kept element lacks "x" or "y", "x", "y" or "rotation" does
  // not hold a finite number (numbers and texts holding one are accepted), or
  // "orientation" is null. Elements named "swimage", "bgd" or "iSO" (any
  // letter case) are not hidden objects and are skipped unread. Duplicate
  // names, boxes outside the picture and empty lists are not checked here.
  static sw::Result<ExerciseDefinition> GetExerciseDefinitionFromJson(std::string_view json,
                                                                      bool avoidCrashIfJsonIsInvalid);
};

}  // namespace sprig
