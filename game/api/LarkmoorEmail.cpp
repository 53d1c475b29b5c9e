// Checks the form of an e-mail address against a PCRE2 pattern and keeps a stored flag that an
// address was collected. The check is static and needs no instance; the flag methods hold no state
// of their own and go to the preference store each time. The width macro has to stand before
// pcre2.h, which uses it to map generic names such as pcre2_compile to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "game/api/LarkmoorEmail.h"

#include <pcre2.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/foundation/CustomPlayerPrefs.h"

namespace sprig::LarkmoorSDK {
namespace {

// W below: letters, decimal digits, connector punctuation and non-spacing marks.
#define SW_WORD "\\p{L}\\p{Nd}\\p{Pc}\\p{Mn}"
// The branches cover 0 to 199 (leading zeros allowed, as in 007), 250 to 255 and 200 to 249. With
// 256 the first branch can take only 25, which leaves a 6 where a dot or the end must follow, so
// the quad fails.
#define SW_OCTET "([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])"
constexpr const char* kEmailPattern = "^(([" SW_WORD "-]+\\.)+[" SW_WORD "-]+|([a-zA-Z]{1}|[" SW_WORD
                                      "-]{2,}))@"
                                      "((" SW_OCTET "\\." SW_OCTET "\\." SW_OCTET "\\." SW_OCTET
                                      "){1}|([a-zA-Z]+[" SW_WORD "-]+\\.)+[a-zA-Z]{2,4})$";
#undef SW_WORD
#undef SW_OCTET

// A bound on the matcher's work, so that no typed text can keep it busy.
constexpr uint32_t kMatchLimit = 200000;

// Owns both PCRE2 objects, so it must not be copied: each copy would free the same pointers. After
// a failed compile both stay null, which the free functions accept.
struct Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  Compiled() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_UTF makes the classes match whole characters instead of single bytes.
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kEmailPattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    if (!code) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(error, message, sizeof message);
      sw::Log::Error("brask error: the e-mail rule does not compile at {}: {}", offset,
                     reinterpret_cast<const char*>(message));
      return;
    }
    context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, kMatchLimit);
  }
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

// Built at the first check and kept until exit. A failed compile is therefore logged once and not
// tried again, and every address then counts as invalid.
const Compiled& Rule() {
  static const Compiled compiled;
  return compiled;
}

}  // namespace

bool LarkmoorEmail::IsEmailValid(std::string_view email) {
  if (email.empty() || email.size() > MAX_EMAIL_LENGTH) return false;
  const Compiled& rule = Rule();
  if (!rule.code) return false;
  // Sized from the pattern's groups, so that a match gives a positive count. With too few slots
  // PCRE2 returns 0 for a match, which the test below would take as invalid.
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(rule.code, nullptr);
  // Anchored at both ends: the whole text must be the address (no trailing newline either).
  const int result = pcre2_match(rule.code, reinterpret_cast<PCRE2_SPTR>(email.data()), email.size(), 0,
                                 PCRE2_ANCHORED | PCRE2_ENDANCHORED, match, rule.context);
  pcre2_match_data_free(match);
  // Below 0: no match, text that is not UTF-8, or the work bound reached; all invalid.
  return result > 0;
}

// The new component is not stored here: Awake has to run within AddComponent and set shared_
// before the last line dereferences it.
LarkmoorEmail& LarkmoorEmail::GetInstance() {
  if (!shared_) {
    sw::Object* holder = sw::Object::Create("LarkmoorEmail");
    sw::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<LarkmoorEmail>();
  }
  return *shared_;
}

void LarkmoorEmail::Awake() {
  if (shared_) return;
  shared_ = sw::Ref<LarkmoorEmail>(this);
  sw::Object::DontDestroyOnLoad(object());
}

// A duplicate that Awake turned away must not clear the reference to the first instance.
void LarkmoorEmail::OnDestroy() {
  if (shared_.get() == this) shared_.reset();
}

void LarkmoorEmail::RegisterEmail(std::string_view email, std::string_view source) {
  (void)email;
  (void)source;
  CustomPlayerPrefs::SetInt(EMAIL_COLLECTION_TAG, 1);
  CustomPlayerPrefs::Save();
}

bool LarkmoorEmail::IsEmailAlreadyCollected() const {
  return CustomPlayerPrefs::GetInt(EMAIL_COLLECTION_TAG, 0) != 0;
}

void LarkmoorEmail::ResetCollectedEmail() {
  CustomPlayerPrefs::SetInt(EMAIL_COLLECTION_TAG, 0);
  CustomPlayerPrefs::Save();
}

}  // namespace sprig::LarkmoorSDK
