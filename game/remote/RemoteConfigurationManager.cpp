/*
 * Fetches the remote configuration at start-up, applies it and tells a delegate when that is done.
 * Configure picks between defaults and Download; Download unescapes the answer, parses it, checks
 * the version and only then hands the data to the A/B testing, monthly puzzle and season managers.
 * Failures on the way go to ApplyDefaults. Both outcomes end in Complete, except a forced update,
 * which loads another scene instead.
 */
#include "game/remote/RemoteConfigurationManager.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/ui/Font.h"
#include "game/api/ApiManager.h"
#include "game/api/EndPoints.h"
#include "game/content/SeasonalContent.h"
#include "game/foundation/ABTestingManager.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/remote/LarkmoorForceUpdate.h"

namespace sprig {
namespace {

sw::Ref<RemoteConfigurationManager>& Shared() {
  static sw::Ref<RemoteConfigurationManager> instance;
  return instance;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly `count` digits starting at `at`; too few characters or a non-hex one gives
// nothing, not a partial value.
std::optional<uint32_t> Hex(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const int v = HexValue(text[i]);
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(v);
  }
  return value;
}

}  // namespace

// Undoes backslash escapes in one pass, so {\"season\":\"Fall\"} becomes plain JSON. Each case
// leaves i on the last character it used, because the loop's own ++i steps past it. A broken
// escape makes the whole result empty.
std::optional<std::string> UnescapeText(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\\') {
      out += t[i];
      continue;
    }
    if (++i >= t.size()) return std::nullopt;  // a backslash at the end
    const char c = t[i];
    switch (c) {
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'v':
        out += '\v';
        break;
      case 'f':
        out += '\f';
        break;
      case 'r':
        out += '\r';
        break;
      case 'e':
        out += '\x1b';
        break;
      case 'x': {
        auto v = Hex(t, i + 1, 2);
        if (!v) return std::nullopt;
        sw::AppendUtf8(out, *v);
        i += 2;
        break;
      }
      case 'u': {
        auto v = Hex(t, i + 1, 4);
        if (!v) return std::nullopt;
        i += 4;
        uint32_t cp = *v;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 < t.size() && t[i + 1] == '\\' && t[i + 2] == 'u') {
          auto low = Hex(t, i + 3, 4);
          if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
          }
        }
        // A surrogate left without its partner has no valid UTF-8 form, so the replacement
        // character stands in.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        sw::AppendUtf8(out, cp);
        break;
      }
      case 'c': {
        if (i + 1 >= t.size() || !std::isalpha(static_cast<unsigned char>(t[i + 1]))) return std::nullopt;
        // The low five bits of the capital letter form the control character: \cj takes J, 0x4A,
        // to 0x0A, a line feed.
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(t[++i])) & 0x1F);
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          uint32_t v = 0;
          size_t n = 0;
          // Up to three octal digits while the value fits a byte: \101 gives 65, "A". For \400 the
          // third digit would make 256, so the value stays 32 and the last 0 is ordinary text.
          while (n < 3 && i < t.size() && t[i] >= '0' && t[i] <= '7' &&
                 v * 8 + static_cast<uint32_t>(t[i] - '0') <= 0xFF) {
            v = v * 8 + static_cast<uint32_t>(t[i] - '0');
            ++i;
            ++n;
          }
          // The loop above stopped one past the last digit; the step back evens out the for loop's
          // increment.
          --i;
          sw::AppendUtf8(out, v);
        } else {
          out += c;
        }
    }
  }
  return out;
}

RemoteConfigurationManager& RemoteConfigurationManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("RemoteConfigurationManager");
    sw::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<RemoteConfigurationManager>();
  }
  return *Shared();
}

void RemoteConfigurationManager::Awake() {
  // The first instance stays the shared one, and OnDestroy clears the reference only for that
  // instance.
  if (!Shared()) Shared() = sw::Ref<RemoteConfigurationManager>(this);
}

void RemoteConfigurationManager::OnDestroy() {
  if (Shared().get() == this) Shared().reset();
}

void RemoteConfigurationManager::Configure(RemoteConfigurationDelegate* delegate) {
  theDelegate = delegate;
  // A delegate that is a component can be destroyed during the download, so a reference is kept to
  // notice it. Any other delegate can't be watched and has to live until Complete has called it.
  auto* component = dynamic_cast<sw::Component*>(delegate);
  delegateIsComponent_ = component != nullptr;
  delegateOwner_ = component ? sw::Ref<sw::Component>(component) : sw::Ref<sw::Component>();
  if (CustomGlobals::Configuration::AT_ENABLED) {
    ApplyDefaults();
    return;
  }
  // The connection check may answer after this object is gone; both callbacks test the reference
  // before using it.
  sw::Ref<RemoteConfigurationManager> self(this);
  ConnectionUtils::PerformWithConnection(
      [self] {
        if (self) self->StartRoutine(self->Download());
      },
      [self] {
        if (self) self->ApplyDefaults();
      });
}

sw::Routine RemoteConfigurationManager::Download() {
  sw::Log::Info("remote initialize");
  const std::string url = EndPoints::GetConfigurationUrl();
  if (!sw::IsWebUrl(url)) {
    sw::Log::Error("brask error: the configuration address '{}' is no web address", url);
    ApplyDefaults();
    co_return;
  }
  auto request = sw::HttpClient::Shared().Get(url);
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, ApiManager::START_UP_TIME_LIMIT, timedOut);
  if (!request->Succeeded()) {
    sw::Log::Info("remote configuration failed: {}",
                  ApiManager::ErrorText(*request, timedOut, ApiManager::START_UP_TIME_LIMIT));
    ApplyDefaults();
    co_return;
  }
  // The escapes have to go before parsing. If that fails the document is a null value, and the
  // test below covers both cases.
  const std::optional<std::string> text = UnescapeText(request->Text());
  const auto document = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!text || !document.is_object()) {
    sw::Log::Error("brask error: the remote configuration is {}", !text ? "badly escaped" : "no JSON object");
    ApplyDefaults();
    co_return;
  }
  // Checked before any data is applied. On a refusal neither Complete nor ApplyDefaults runs, so
  // this download does not notify the delegate.
  if (!LarkmoorSDK::LarkmoorForceUpdate::GetInstance().IsCurrentVersionSupported(*text)) {
    sw::Log::Info("version {} is below the supported minimum; forced update",
                  LarkmoorSDK::LarkmoorForceUpdate::GetCurrentVersion());
    sw::SceneManager::LoadScene(SceneManagementUtils::ForceUpdate);
    co_return;
  }
  ABTesting::ABTestingManager::GetInstance().InitWithRemoteData(*text);
  // A string sets the puzzle and an explicit null clears it; a missing key or another type keeps
  // the present value.
  if (auto it = document.find("monthly_puzzle"); it != document.end()) {
    if (it->is_string()) monthlyPuzzle = it->get<std::string>();
    if (it->is_null()) monthlyPuzzle = std::string();
  }
  if (auto it = document.find("season"); it != document.end() && it->is_string()) {
    const std::string name = it->get<std::string>();
    // The match is exact, capitals included: "fall" is logged and ignored.
    if (name == "Summer" || name == "Fall" || name == "Winter" || name == "Spring") {
      season = name;
    } else {
      sw::Log::Warning("brask error: '{}' is no season; the season stays as it was", name);
    }
  }
  // The monthly puzzle first, then the season.
  MonthlyPuzzleManager::GetMonthlyPuzzleFromRemote(document);
  SeasonalContentManager::GetSeasonFromRemote(document);
  Complete();
}

// The way out without remote data: the cohort is set to OFFLINE, while monthlyPuzzle and season
// keep the values they have.
void RemoteConfigurationManager::ApplyDefaults() {
  sw::Log::Info("default initialize");
  ABTesting::ABTestingManager::CurrentCohort(Cohort::OFFLINE);
  Complete();
}

void RemoteConfigurationManager::Complete() {
  // Set before the call below, so the delegate already sees the manager as initialised.
  isInitialized = true;
  if (!theDelegate) return;
  // theDelegate is a plain pointer and would dangle once its component is destroyed; the emptied
  // reference reveals that.
  if (delegateIsComponent_ && !delegateOwner_) return;
  theDelegate->OnRemoteConfigurationComplete();
}

}  // namespace sprig
