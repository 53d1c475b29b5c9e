/*
 * Converts puzzle kinds to and from their names and gives an id its text form; parsing runs on
 * ToString, so each name is spelled once.
 */
#include "game/foundation/PuzzleType.h"

namespace sprig {

const char* ToString(PuzzleType type) {
  switch (type) {
    case PuzzleType::Normal:
      return "Normal";
    case PuzzleType::Featured:
      return "Featured";
    case PuzzleType::Daily:
      return "Daily";
    case PuzzleType::Racer:
      return "Racer";
    case PuzzleType::Monthly:
      return "Monthly";
  }
  return "Unknown";
}

std::optional<PuzzleType> ParsePuzzleType(std::string_view name) {
  // A new kind must join this list as well as the switch, or its name would print but not parse.
  for (PuzzleType t : {PuzzleType::Normal, PuzzleType::Featured, PuzzleType::Daily, PuzzleType::Racer,
                       PuzzleType::Monthly}) {
    if (name == ToString(t)) return t;
  }
  return std::nullopt;
}

std::string PuzzleId::ToString() const {
  if (const auto* n = std::get_if<int32_t>(&value_)) return std::to_string(*n);
  return std::get<std::string>(value_);
}

}  // namespace sprig
