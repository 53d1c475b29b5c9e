#pragma once
// A puzzle as the backend describes it: a daily challenge, or a catalogue
// position in the backend's world/pack scheme. The factory builds them from
// parsed JSON and raises std::runtime_error when a required member is missing
// or does not parse (the caller reports the answer as unreadable); nothing is
// half-built.

#include <chrono>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace sprig {

// A record in the shape in which it is stored or sent (keys in insertion order).
using SaveableRecord = nlohmann::ordered_json;
using DateTime = std::chrono::sys_seconds;

class IPuzzleDefinition {
 public:
  virtual ~IPuzzleDefinition() = default;
  virtual SaveableRecord GetSaveableRecord() const = 0;
};

class NormalPuzzleDefinition : public IPuzzleDefinition {
 public:
  static constexpr const char* ATTRIBUTE_ATTRIBUTES = "attributes";
  static constexpr const char* ATTRIBUTE_POSITION = "position";
  static constexpr const char* ATTRIBUTE_PACK = "packPosition";
  static constexpr const char* ATTRIBUTE_WORLD = "worldPosition";

  NormalPuzzleDefinition(int32_t position_, int32_t pack_, int32_t world_)
      : position(position_), pack(pack_), world(world_) {}
  bool Equals(const NormalPuzzleDefinition& other) const {
    return position == other.position && pack == other.pack && world == other.world;
  }
  // Not supported: always raises std::logic_error.
  SaveableRecord GetSaveableRecord() const override;

  int32_t position;  // inside its pack, from 1
  int32_t pack;      // within the world, from 1
  int32_t world;     // as the backend sends it
};

class DailyChallengePuzzleDefinition : public IPuzzleDefinition {
 public:
  enum class PuzzleType : int32_t { Classic = 0, Unknown = 1 };

  static constexpr const char* ATTRIBUTES_ATTRIBUTE = "attributes";
  static constexpr const char* ATTRIBUTE_ID = "id";
  static constexpr const char* ATTRIBUTE_TYPE = "kind";
  static constexpr const char* ATTRIBUTE_SCORE = "highScore";
  static constexpr const char* ATTRIBUTE_DATE = "challengeDate";
  static constexpr const char* CLASSIC_MODE_STRING = "classic";

  // `type` is Classic exactly when typeString is "classic" (case-sensitive).
  DailyChallengePuzzleDefinition(int32_t id_, std::optional<std::string> typeString_,
                                 std::optional<std::string> bundleUrl_, int32_t score_, DateTime date_);
  // Same id and kind; score, date and addresses do not take part.
  bool Equals(const DailyChallengePuzzleDefinition& other) const {
    return id == other.id && type == other.type;
  }
  // {"id": id, "attributes": {<bundle-address attribute>: bundleUrl, "challengeDate": date,
  //  "highScore": score, "kind": typeString}}; the date as "YYYY-MM-DDTHH:MM:SSZ".
  SaveableRecord GetSaveableRecord() const override;

  int32_t id;
  PuzzleType type;
  std::optional<std::string> typeString;
  std::optional<std::string> bundleUrl;  // absolute address of this platform's bundle
  int32_t score;
  DateTime date;
};

class PuzzleDefinitionFactory {
 public:
  // From the `data` object of the current-challenge answer; raises std::runtime_error
  // when "attributes", "id", "kind", the bundle address or "challengeDate" is missing
  // or does not parse ("highScore" is optional).
  static DailyChallengePuzzleDefinition CreateDailyChallengePuzzleDefinitionFromJson(
      const nlohmann::json& data);
  // From a backend game object: none when it has no "attributes" object or its
  // "worldPosition" is null; raises std::runtime_error when a position does not parse.
  static std::optional<NormalPuzzleDefinition> CreateNormalPuzzleDefinitionFromJson(
      const nlohmann::json& data);

  // "2025-01-31", "2025-01-31T10:20:30Z", "2025-01-31T10:20:30.123+01:00" …; none otherwise.
  static std::optional<DateTime> ParseDateTime(const std::string& text);
  static std::string FormatDateTime(DateTime date);
};

}  // namespace sprig
