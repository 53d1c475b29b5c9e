// Every answer of the backend the game reads: session answers (login,
// registration, guest user, refresh, get session) with and without their
// "JWT" header, registration refusals, the daily challenge for both
// platforms, and the backend's puzzle records.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/api/ApiAnswers.h"
#include "game/content/PuzzleDefinitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first line, when there is one, doubles as a header value.
  const size_t newline = text.find('\n');
  const std::optional<std::string> header =
      newline == std::string_view::npos ? std::nullopt : std::optional<std::string>(text.substr(0, newline));
  (void)sprig::ReadSessionAnswer(header, text);
  (void)sprig::ReadSessionAnswer(std::nullopt, text);
  (void)sprig::ReadRegistrationErrors(text);
  (void)sprig::ReadDailyChallenge(text, true);
  (void)sprig::ReadDailyChallenge(text, false);
  (void)sprig::PuzzleDefinitionFactory::ParseDateTime(std::string(text.substr(0, 64)));

  const auto document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return 0;
  const auto dataMember = document.find("data");
  if (dataMember == document.end()) return 0;
  // Records that do not parse are refused by a runtime_error (the daily
  // challenge) or read as no puzzle; nothing else may come out.
  try {
    (void)sprig::PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(*dataMember);
  } catch (const std::runtime_error&) {
  }
  const auto readGame = [](const nlohmann::json& game) {
    try {
      (void)sprig::PuzzleDefinitionFactory::CreateNormalPuzzleDefinitionFromJson(game);
    } catch (const std::runtime_error&) {
    }
  };
  if (dataMember->is_array()) {
    for (const auto& game : *dataMember) readGame(game);
  } else {
    readGame(*dataMember);
  }
  return 0;
}
