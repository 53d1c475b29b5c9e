#pragma once
// The remote configuration: once per run, during the start screen, the
// operators' small JSON document is fetched (EndPoints::GetConfigurationUrl()).
// It decides whether the installed version is still supported (a version
// below "version_android" replaces the start scene by "_Scenes/ForceUpdate"
// and the delegate is never called), assigns the A/B cohort ("abtest_cohort"),
// and names the monthly puzzle ("monthly_puzzle") and the season ("season"),
// kept here for the monthly and seasonal content to read.
//
// Before it is parsed, the text goes through regular-expression unescaping
// (UnescapeText): each backslash escape becomes the character it denotes.
//
// Defaults (no connection, an HTTP error, no answer within
// ApiManager::START_UP_TIME_LIMIT seconds, a text that is not a JSON object
// before or after unescaping, an address that is no web address): "default
// initialize" is logged, the cohort OFFLINE is written (a stored cohort stays),
// and the delegate is called. Keys are read one by one: a missing key or a
// value of another type leaves that key's default (no minimum version, the
// control cohort, no monthly puzzle or season) and the others are still read.
//
//   RemoteConfigurationManager::GetInstance().Configure(this);   // ... OnRemoteConfigurationComplete()

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace sprig {

class RemoteConfigurationDelegate {
 public:
  virtual ~RemoteConfigurationDelegate() = default;
  virtual void OnRemoteConfigurationComplete() = 0;
};

// Regular-expression unescaping: \a \b \t \n \v \f \r \e, \xHH, \uHHHH (as
// UTF-8; a surrogate pair as one character), octal \0 to \377, \cX, and a
// backslash before any other character stands for that character. Nothing
// for a text with a malformed escape or a backslash at its end.
std::optional<std::string> UnescapeText(std::string_view text);

class RemoteConfigurationManager : public sw::Component {
 public:
  const char* kind() const override { return "RemoteConfigurationManager"; }

  static RemoteConfigurationManager& GetInstance();

  // Runs the configuration step once; calls the delegate at its end unless the
  // version check opens the forced-update scene. A delegate that is a component
  // is not called once it has been destroyed.
  void Configure(RemoteConfigurationDelegate* delegate);

  bool isInitialized = false;
  RemoteConfigurationDelegate* theDelegate = nullptr;

  // What the document said, for the monthly puzzle and the seasonal content;
  // nothing until a document named them. "monthly_puzzle" may be null: an empty text.
  std::optional<std::string> monthlyPuzzle;
  std::optional<std::string> season;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  sw::Routine Download();
  void ApplyDefaults();
  void Complete();

  sw::Ref<sw::Component> delegateOwner_;
  bool delegateIsComponent_ = false;
};

}  // namespace sprig
