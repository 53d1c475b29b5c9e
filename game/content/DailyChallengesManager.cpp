/*
 * Carries one challenge from the request to the store. Refresh starts the fetch routine on the
 * shared instance; a readable answer becomes CurrentChallenge, then the bundle of the challenge
 * before it is tidied away and onChallengeUpdated fires. A win puts its score on CurrentChallenge,
 * merges that into CompletedChallenges and rewrites the whole set in the store, from which Start
 * reads it back. This state is static, so queries work without an instance, but a fetch needs one
 * whose Start has run.
 */
#include "game/content/DailyChallengesManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"
#include "game/api/ApiConfig.h"
#include "game/api/ApiManager.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/GameClock.h"

namespace sprig {

using Challenge = DailyChallengePuzzleDefinition;

void ChallengesSet::Add(const Challenge& entry) {
  // The score is held twice, in the key and as the mapped value. Map keys are const, so Upsert can
  // raise only the mapped value; code that needs the best score must copy it over the key's.
  entries_.emplace(entry, entry.score);
}

void ChallengesSet::Upsert(const Challenge& entry) {
  // The lookup compares dates only, so another challenge with the same date finds this entry and
  // can change nothing but its score. With 2 stored, a win with 3 raises it to 3 and a later 1
  // leaves it there.
  auto it = entries_.find(entry);
  if (it == entries_.end()) {
    Add(entry);
    return;
  }
  if (it->second < entry.score) it->second = entry.score;
}

void DailyChallengesManager::Start() {
  if (!sharedInstance) sharedInstance = sw::Ref<DailyChallengesManager>(this);
  // Loading merges through Upsert, so a second instance reading the same store neither doubles an
  // entry nor lowers a score.
  LoadCompletedChallenges();
}

void DailyChallengesManager::OnDestroy() {
  // An instance that never became the shared one must not clear the reference of the one that did.
  if (sharedInstance.get() == this) sharedInstance.reset();
}

void DailyChallengesManager::Dump(sw::DumpFields& out) const {
  out.Add("current", CurrentChallenge ? std::to_string(CurrentChallenge->id) : std::string());
  out.Add("currentCompleted", IsCurrentChallengeCompleted());
  out.Add("completed", CompletedChallenges.size());
}

void DailyChallengesManager::Refresh() {
  ConnectionUtils::PerformWithConnection(
      [] {
        // The instance is looked up inside the callback, not before the connection check; when
        // there is none, nothing is requested and no event fires.
        if (DailyChallengesManager* m = sharedInstance.get())
          m->StartRoutine(m->GetDailyChallengeFromRemote());
      },
      [] { onNoInternetConnection.Invoke(); });
}

std::string DailyChallengesManager::RequestAddress() {
  // The date goes in as it is, "+" of the offset included: the backend reads it literally.
  std::string address = ApiConfig::EndPoints::GetDailyChallenge();
  // Only the first "{0}" is replaced, 3 being its length; an address without one is returned
  // unchanged.
  const size_t at = address.find("{0}");
  if (at != std::string::npos) address.replace(at, 3, GameClock::RoundTripText());
  return address;
}

sw::Routine DailyChallengesManager::GetDailyChallengeFromRemote() {
  sw::HttpRequestOptions options;
  options.method = sw::HttpMethod::Get;
  options.url = RequestAddress();
  options.webOnly = true;
  auto request = sw::HttpClient::Shared().Send(options);
  bool timedOut = false;
  // The routine waits here until the request is answered or the limit runs out, so other code may
  // run before the next line. An overrun is handled with the other failures below; timedOut only
  // serves the log text.
  co_await ApiManager::AwaitAnswer(request, REQUEST_TIME_LIMIT, timedOut);
  if (!request->Succeeded()) {
    sw::Log::Info("API Error: {}", ApiManager::ErrorText(*request, timedOut, REQUEST_TIME_LIMIT));
    onError.Invoke();
    co_return;
  }
  try {
    // Malformed JSON, a missing "data" and a record the factory refuses all raise, and the one
    // catch below turns them into a single onError.
    const nlohmann::json body = nlohmann::json::parse(request->Text());
    if (!body.is_object() || !body.contains("data")) throw std::runtime_error("the answer has no \"data\"");
    Challenge challenge =
        PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(body.at("data"));
    if (!challenge.bundleUrl) throw std::runtime_error("the challenge names no bundle address");
    if (!sw::IsWebUrl(*challenge.bundleUrl)) {
      // A server answer never makes the game read a local file and keep it as a download.
      sw::Log::Error("brask error: the daily challenge {} names a bundle address that is no web address",
                     challenge.id);
      onError.Invoke();
      co_return;
    }
    // Assigned only after every check has passed, so a failed fetch leaves the earlier challenge
    // current.
    CurrentChallenge = std::move(challenge);
  } catch (const std::exception& e) {
    sw::Log::Info("API Error - error reading API response\n{}", e.what());
    onError.Invoke();
    co_return;
  }
  // Needs the new CurrentChallenge to compare its id with the stored one, so it must follow the
  // assignment.
  RemoveChallengeFromStorage();
  onChallengeUpdated.Invoke();
}

void DailyChallengesManager::SetCurrentChallengeAsCompleted(int32_t score) {
  if (!CurrentChallenge) {
    sw::Log::Warning("brask error: a daily challenge was won but none is current");
    return;
  }
  // The score must be set before Upsert copies the entry. CurrentChallenge takes the latest score
  // even when it is lower, while the set keeps the best: 3 and then 1 leaves 1 here and 3 there.
  CurrentChallenge->score = score;
  CompletedChallenges.Upsert(*CurrentChallenge);
  StoreCompletedChallenges();
}

bool DailyChallengesManager::IsCurrentChallengeCompleted() {
  return IsChallengeCompleted(CurrentChallenge);
}

bool DailyChallengesManager::IsChallengeCompleted(const std::optional<Challenge>& challenge) {
  if (!challenge) return false;
  // The set is ordered by date, but a match means same id and type, so a map lookup would not do
  // and the entries are scanned.
  return std::any_of(CompletedChallenges.begin(), CompletedChallenges.end(),
                     [&](const auto& e) { return e.first.Equals(*challenge); });
}

std::vector<Challenge> DailyChallengesManager::GetCompletedPuzzlesOfType(Challenge::PuzzleType type) {
  std::vector<Challenge> list;
  // With this debug switch on, the first match is repeated until the list holds 20, and later
  // matches are still appended: 3 matches give 22 entries.
  const bool many = CustomGlobals::Configuration::DEBUG_GetSimulateManyDCs();
  for (const auto& [challenge, score] : CompletedChallenges) {
    if (challenge.type == type) {
      Challenge copy = challenge;
      copy.score = score;
      list.push_back(copy);
    }
    while (many && !list.empty() && list.size() < 20) list.push_back(list.front());
  }
  // The set runs from the earliest date, so reversing puts the newest challenge first.
  std::reverse(list.begin(), list.end());
  return list;
}

std::optional<Challenge> DailyChallengesManager::GetChallengeWithId(int32_t challengeId) {
  if (CurrentChallenge && CurrentChallenge->id == challengeId) return CurrentChallenge;
  for (const auto& [challenge, score] : CompletedChallenges) {
    if (challenge.id == challengeId) return challenge;
  }
  return std::nullopt;
}

std::vector<nlohmann::json> DailyChallengesManager::GetCompletedChallengesJsonFromString() {
  std::vector<nlohmann::json> list;
  const std::string text = CustomPlayerPrefs::GetString(COMPLETED_CHALLENGES_TAG, "");
  if (text.empty()) return list;
  // The false turns exceptions off: malformed text gives a discarded value, which is no array and
  // so takes the error branch below.
  const nlohmann::json array = nlohmann::json::parse(text, nullptr, false);
  if (!array.is_array()) {
    sw::Log::Error("brask error: the won daily challenges kept in the store are no JSON list");
    return list;
  }
  // An element that is no object becomes an empty one, which the factory then refuses for its
  // missing members, so LoadCompletedChallenges logs it like any other bad record.
  for (const auto& element : array) list.push_back(element.is_object() ? element : nlohmann::json::object());
  return list;
}

void DailyChallengesManager::LoadCompletedChallenges() {
  for (const nlohmann::json& record : GetCompletedChallengesJsonFromString()) {
    // The try sits inside the loop so that one bad record costs only itself. The next win rewrites
    // the stored list from memory, without that record.
    try {
      Challenge challenge = PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(record);
      CompletedChallenges.Upsert(challenge);
    } catch (const std::exception& e) {
      sw::Log::Error("brask error: a kept daily challenge record does not read: {}", e.what());
    }
  }
}

void DailyChallengesManager::StoreCompletedChallenges() {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& [challenge, score] : CompletedChallenges) {
    Challenge copy = challenge;
    copy.score = score;
    array.push_back(copy.GetSaveableRecord());
  }
  CustomPlayerPrefs::SetString(COMPLETED_CHALLENGES_TAG, array.dump());
  CustomPlayerPrefs::Save();
}

// Example: with 41 stored and 42 just fetched, 42 is stored and the bundle of 41 is deleted unless
// 41 was won. Fetching 42 again changes nothing.
void DailyChallengesManager::RemoveChallengeFromStorage() {
  const int32_t previous = CustomPlayerPrefs::GetInt(PREVIOUS_DAILY_CHALLENGE_ID_TAG, 0);
  // 0 stands for "no challenge" on both sides, so it is never stored as an id and never leads to a
  // deletion.
  const int32_t current = CurrentChallenge ? CurrentChallenge->id : 0;
  if (current != 0 && current != previous) {
    CustomPlayerPrefs::SetInt(PREVIOUS_DAILY_CHALLENGE_ID_TAG, current);
    CustomPlayerPrefs::Save();
  }
  if (previous == 0 || previous == current) return;
  const bool kept = std::any_of(CompletedChallenges.begin(), CompletedChallenges.end(),
                                [&](const auto& e) { return e.first.id == previous; });
  if (kept) return;
  const std::string path = DownloadUtils::GetDailyChallengePath(previous);
  if (sw::files::FileExists(path)) {
    if (sw::Status s = sw::files::DeleteFile(path); !s) {
      sw::Log::Error("brask error: {} cannot be deleted: {}", path, s.error());
    } else {
      sw::Log::Info("daily challenge {}: its bundle is no longer needed and was deleted", previous);
    }
  }
}

void DailyChallengesManager::RemoveCompletedDailyChallengesFromPlayerPref() {
  // The memory copy must go as well, or the next win would write the old records back.
  CompletedChallenges.Clear();
  CustomPlayerPrefs::DeleteKey(COMPLETED_CHALLENGES_TAG);
  CustomPlayerPrefs::Save();
}

std::string DailyChallengesManager::GetChallengeSource(const Challenge& challenge) {
  // With no current challenge to compare against, any challenge counts as "daily".
  if (!CurrentChallenge || challenge.id == CurrentChallenge->id) return "daily";
  return "past";
}

void DailyChallengesManager::ResetForTests() {
  // Only memory is cleared: the stored records and sharedInstance stay, so LoadCompletedChallenges
  // can bring the wins back.
  CompletedChallenges.Clear();
  CurrentChallenge.reset();
  onChallengeUpdated.Clear();
  onNoInternetConnection.Clear();
  onError.Clear();
}

}  // namespace sprig
