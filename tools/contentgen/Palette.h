#pragma once
// Every object the pictures show: its word key (the label the tray looks up in
// the word list), its Twemoji art and its English and Spanish names, grouped
// by the themes whose pictures may hide it.

#include <string>
#include <string_view>
#include <vector>

namespace sw::contentgen {

struct ObjectArt {
  std::string key;   // word key, lower case, may contain spaces ("hot beverage")
  std::string code;  // Twemoji file name without ".svg" ("2615", "1f9d1-200d-1f680")
  std::string en;
  std::string es;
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

const std::vector<ObjectArt>& Palette();
const ObjectArt& Object(std::string_view key);  // throws for an unknown key

// Keys of the objects that belong in a theme's pictures (hidden-object pool).
const std::vector<std::string>& ThemeObjects(Theme theme);
std::string_view ThemeName(Theme theme);

}  // namespace sw::contentgen
