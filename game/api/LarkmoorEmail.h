#pragma once
// The grown-ups' e-mail capture: the address rule, and the stored flag that
// says an address has been collected ("EMAIL_COLLECTION_TAG": 1 once one was,
// 0 or absent otherwise; the menu's e-mail banner hides itself for good once
// it is set). The address itself and its source are not kept on the device:
// the e-mail popup sends them to the backend, and only once the backend has
// answered that it has the address does it call RegisterEmail.
//
// The address rule, matched as a whole and case-sensitively (PCRE2 in UTF
// mode; W is any Unicode letter, decimal digit, connector punctuation or
// non-spacing mark, written as those Unicode classes):
//   local part   dotted words of W and "-", or one ASCII letter, or two or more W/"-"
//   "@"
//   domain       a dotted quad of numbers up to 255, or dotted labels (each
//                starting with an ASCII letter, two or more characters) ending
//                in a top-level name of 2 to 4 ASCII letters
// Empty text, text that is not UTF-8 and text longer than MAX_EMAIL_LENGTH
// bytes are invalid.
//
// One shared instance (GetInstance()), on an object that survives scene changes.

#include <cstddef>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/PrefKeys.h"

namespace sprig::LarkmoorSDK {

class LarkmoorEmail : public sw::Component {
 public:
  static constexpr std::string_view EMAIL_COLLECTION_TAG = PrefKeys::EMAIL_COLLECTION_TAG;
  static constexpr size_t MAX_EMAIL_LENGTH = 254;

  const char* kind() const override { return "LarkmoorEmail"; }

  static LarkmoorEmail& GetInstance();

  static bool IsEmailValid(std::string_view email);
  // Stores 1 under EMAIL_COLLECTION_TAG and saves; the address and source are not kept.
  void RegisterEmail(std::string_view email, std::string_view source);
  bool IsEmailAlreadyCollected() const;
  void ResetCollectedEmail();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline sw::Ref<LarkmoorEmail> shared_;
};

}  // namespace sprig::LarkmoorSDK
