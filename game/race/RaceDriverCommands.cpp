#include "game/race/RaceDriverCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/driver/Driver.h"
#include "game/board/HintButton.h"
#include "game/race/RacerManager.h"
#include "game/race/ScoreMenu.h"

namespace sprig {
namespace {

using Reader = std::function<double(RacerManager&)>;

const std::map<std::string, Reader>& Readers() {
  static const std::map<std::string, Reader> readers = {
      {"found", [](RacerManager&) { return static_cast<double>(ScoreMenu::GetFoundObjects()); }},
      {"objects", [](RacerManager&) { return static_cast<double>(ScoreMenu::GetObjectsNumber()); }},
      {"countdown", [](RacerManager& m) { return m.CountdownLeft(); }},
      {"remaining", [](RacerManager& m) { return m.RemainingTime(); }},
      {"paused", [](RacerManager& m) { return m.IsPaused() ? 1.0 : 0.0; }},
      {"ended", [](RacerManager& m) { return m.isEnded() ? 1.0 : 0.0; }},
      {"hint",
       [](RacerManager& m) {
         HintButton* b = m.hintButton.get();
         return m.isHintEnabled && b && b->GetCountdownValue() == 0 ? 1.0 : 0.0;
       }},
  };
  return readers;
}

std::string KnownKeys() {
  std::string out;
  for (const auto& [key, reader] : Readers()) out += (out.empty() ? "" : ", ") + key;
  return out;
}

}  // namespace

void RegisterRaceDriverCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  sw::Driver::RegisterCommand(
      "expect-race",
      {sw::ArgSpec{"KEY"}, sw::ArgSpec{"VALUE", sw::ArgKind::Number},
       sw::ArgSpec{"TOLERANCE", sw::ArgKind::Number, true}},
      "a value of the running race (" + KnownKeys() + ")",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        RacerManager* m = RacerManager::GetInstance();
        if (!m) return sw::MakeError("no race is running");
        auto it = Readers().find(c.Text(0));
        if (it == Readers().end())
          return sw::MakeError("unknown race value '" + c.Text(0) + "' (" + KnownKeys() + ")");
        const double got = it->second(*m);
        const double want = c.Number(1), tolerance = c.Has(2) ? c.Number(2) : 1e-3;
        if (std::fabs(got - want) > tolerance) {
          return sw::MakeError(
              fmt::format("race {} is {:g}, not {:g} (within {:g})", c.Text(0), got, want, tolerance));
        }
        return sw::Status::Ok();
      });
}

}  // namespace sprig
