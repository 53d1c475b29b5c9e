#pragma once
// The rich-text subset texts understand: <b>…</b>, <i>…</i>,
// <color=#rrggbb>…</color> or <color=#rrggbbaa>…</color>, and <size=n>…</size>.
// Tags nest and must be closed in order; a tag that is not understood, not
// closed or closed out of order is shown literally.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace sw {

struct TextSpan {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  std::optional<int> size;

  bool SameStyle(const TextSpan& o) const {
    return bold == o.bold && italic == o.italic && color == o.color && size == o.size;
  }
};

// Splits `text` into spans of one style each, in order.
std::vector<TextSpan> ParseRichText(std::string_view text);

}  // namespace sw
