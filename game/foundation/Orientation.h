#pragma once
// How a puzzle picture is presented: upright, or turned by -90 degrees for a
// device held sideways. Stored as a 32-bit integer.

#include <cstdint>

namespace sprig {

enum class Orientation : int32_t {
  PORTRAIT = 0,
  LANDSCAPE = 1,
};

inline const char* ToString(Orientation o) {
  return o == Orientation::LANDSCAPE ? "LANDSCAPE" : "PORTRAIT";
}

}  // namespace sprig
