#pragma once
// Every object the pictures show: its word key (the label the tray looks up in
// the word list), its Twemoji art, its English and Spanish names, how large it
// is beside the others and where it would be in a picture; and the list of
// objects each theme's pictures may show, hidden or as decoys.

#include <string>
#include <string_view>
#include <vector>

namespace sw::contentgen {

// How large an object is drawn beside the others of its picture: a bee is
// tiny, a whale huge. The difficulty curve sets the size of the whole set.
enum class SizeClass { Tiny, Small, Medium, Large, Huge };

// Where an object is found in a picture.
enum class Habit {
  Stands,   // on the ground, a floor, a shelf, a table or the sea floor
  Perches,  // on a branch, a ledge or the ground (a sitting bird, a squirrel)
  Flies,    // in the sky band (or in space)
  Swims,    // in the water band
  Bobs,     // on the water's surface
  Drives,   // on a road where there is one, else on the ground (cars, buses, the tractor)
};

struct ObjectArt {
  std::string key;   // word key, lower case, may contain spaces ("hot beverage")
  std::string code;  // Twemoji file name without ".svg" ("2615", "1f9d1-200d-1f680")
  std::string en;
  std::string es;
  SizeClass size = SizeClass::Medium;
  Habit habit = Habit::Stands;
};

enum class Theme {
  Sky,
  Sea,
  Forest,
  Farm,
  Kitchen,
  Space,
  Town,
  Garden,
  Playroom,
  Party,
  Beach,
  Spring,
  Summer,
  Fall,
  Winter
};

inline constexpr Theme kThemes[] = {Theme::Sky,      Theme::Sea,   Theme::Forest, Theme::Farm,
                                    Theme::Kitchen,  Theme::Space, Theme::Town,   Theme::Garden,
                                    Theme::Playroom, Theme::Party, Theme::Beach,  Theme::Spring,
                                    Theme::Summer,   Theme::Fall,  Theme::Winter};

const std::vector<ObjectArt>& Palette();
const ObjectArt& Object(std::string_view key);  // throws for an unknown key

// The objects that belong in a theme's pictures, each once: the hidden
// objects and the decoys of its pictures all come from this list.
const std::vector<std::string>& ThemeObjects(Theme theme);
bool InTheme(Theme theme, std::string_view key);
std::string_view ThemeName(Theme theme);
std::string_view SizeClassName(SizeClass size);

// How much larger than a medium object an object of the class is drawn. The
// steps are wide enough that a picture's own small variation of sizes never
// makes a smaller class larger than the next.
double SizeFactor(SizeClass size);

}  // namespace sw::contentgen
