#pragma once
// The kinds of puzzle and a puzzle's identity. The kind names are data as well
// as code: catalogue categories write them exactly (case-sensitive), and some
// stored keys contain them.
//
// A puzzle's identifier is text for catalogue and monthly puzzles and a signed
// 32-bit integer for a daily challenge; every file name and stored key built
// from it uses its text form (decimal digits for the integer).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sprig {

enum class PuzzleType : int32_t {
  Normal = 0,
  Featured = 1,
  Daily = 2,
  Racer = 3,
  Monthly = 4,
};

// "Normal", "Featured", "Daily", "Racer", "Monthly"; "Unknown" for any other value.
const char* ToString(PuzzleType type);
// The kind named exactly so, or nothing.
std::optional<PuzzleType> ParsePuzzleType(std::string_view name);

class PuzzleId {
 public:
  PuzzleId() = default;
  PuzzleId(std::string text) : value_(std::move(text)) {}  // NOLINT: an id is naturally made from its text
  PuzzleId(const char* text) : value_(std::string(text ? text : "")) {}  // NOLINT
  PuzzleId(int32_t number) : value_(number) {}  // NOLINT: daily challenges are numbered

  bool isNumber() const { return std::holds_alternative<int32_t>(value_); }
  // The text form: the text itself, or the number's decimal digits.
  std::string ToString() const;
  bool operator==(const PuzzleId& o) const { return value_ == o.value_; }

 private:
  std::variant<std::string, int32_t> value_;
};

}  // namespace sprig
