/*
 * Downloads missing voice clips and files them under their language's folder. Fetch() drops the
 * keys that are present or already asked for and sends one request per remaining clip; the answers
 * share a Batch, which OnAnswer() counts down. When the last answer shows that the server has none
 * of the batch, the same keys go through Fetch() again in English. SetSource() must come first.
 */
#include "game/audio/VoiceFetcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/foundation/AppServices.h"

namespace sprig::Audio {
namespace {

constexpr const char* kEnglish = "en";
constexpr const char* kClipExtension = ".ogg";

bool IsClipName(const std::string& key) {
  if (key.empty() || key == "." || key == ".." || key.front() == '.') return false;
  return std::none_of(key.begin(), key.end(), [](char c) {
    // Through unsigned char, the bytes of accented UTF-8 letters are above 127 and pass; as signed
    // chars they would be negative and fail the test against 32.
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127 || c == '/' || c == '\\' || c == '%' || c == '?' || c == '#' || c == ':';
  });
}

// Letters, digits and -._~ stay; everything else (spaces above all) is %XX.
std::string PercentEncode(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The unsigned value gives two hex digits per byte: a space becomes %20, and "ñ" in UTF-8
    // becomes %C3%B1.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += c;
    } else {
      out += fmt::format("%{:02X}", u);
    }
  }
  return out;
}

}  // namespace

// The state shared by the answers to one Fetch(): `open` counts those still to come, `notFound`
// the 404s. The completion callbacks hold it alive.
struct VoiceFetcher::Batch {
  std::string language;
  std::vector<std::string> keys;
  size_t open = 0;
  size_t notFound = 0;
};

VoiceFetcher::~VoiceFetcher() {
  // Moved out first, so that an OnAnswer() called from within Abort() would erase from an empty
  // list and not from the one being walked.
  auto requests = std::move(requests_);
  for (auto& r : requests) r->Abort();
}

std::vector<std::string> VoiceFetcher::ClipKeys(const std::vector<std::string>& wordKeys) {
  std::vector<std::string> keys;
  for (const std::string& key : wordKeys) {
    if (!IsClipName(key)) {
      if (!key.empty()) sw::Log::Warning("word key '{}' cannot name a voice clip", key);
      continue;
    }
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

void VoiceFetcher::SetSource(std::filesystem::path voicesFolder, std::string addressBase) {
  folder_ = std::move(voicesFolder);
  addressBase_ = std::move(addressBase);
}

void VoiceFetcher::Fetch(const std::string& requested, const std::vector<std::string>& keys) {
  if (addressBase_.empty()) return;
  const std::string language = absent_.count(requested) > 0 ? kEnglish : requested;
  auto batch = std::make_shared<Batch>();
  batch->language = language;
  std::error_code ec;
  for (const std::string& key : keys) {
    if (!IsClipName(key)) continue;
    if (std::filesystem::exists(folder_ / language / (key + kClipExtension), ec)) continue;
    // The insert fails for a clip asked for earlier. A failed clip keeps its entry too, so it is
    // not tried again in this run.
    if (!asked_.insert(language + "/" + key).second) continue;
    batch->keys.push_back(key);
  }
  // The full count is set before the first send, so `open` reaches zero only with the last answer.
  batch->open = batch->keys.size();
  for (const std::string& key : batch->keys) {
    const std::string address = addressBase_ + language + "/" + PercentEncode(key) + kClipExtension;
    sw::HttpRequestOptions options{.url = address};
    options.onComplete = [this, batch, key](sw::HttpRequest& r) { OnAnswer(batch, key, r); };
    requests_.push_back(sw::HttpClient::Shared().Send(std::move(options)));
  }
}

void VoiceFetcher::OnAnswer(const std::shared_ptr<Batch>& batch, const std::string& key, sw::HttpRequest& r) {
  std::erase_if(requests_, [&](const auto& p) { return p.get() == &r; });
  --batch->open;
  const std::filesystem::path folder = folder_ / batch->language;
  const std::string name = batch->language + "/" + key;
  if (r.Succeeded() && !r.Body().empty()) {
    // Written aside and then moved in: a clip is never read half written.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path target = folder / (key + kClipExtension);
    std::filesystem::path partial = target;
    partial += ".part";
    {
      // The inner block closes the file before the rename gives it its final name.
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(r.Body().data()),
                static_cast<std::streamsize>(r.Body().size()));
      if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(partial, target, ec);
    if (ec) {
      std::filesystem::remove(partial, ec);
      sw::Log::Warning("voice clip '{}' cannot be kept", name);
    } else if (AppServices::installed()) {
      // Told after the rename, when the new clip can be found under its final name.
      AppServices::Audio().ForgetVoiceFolder(folder);
    }
  } else {
    if (r.StatusCode() == 404) ++batch->notFound;
    sw::Log::Warning("voice clip '{}' did not come ({}): the word is not said", name,
                     r.Error().empty() ? "an empty answer" : r.Error());
  }
  // Only the last answer decides. English has no further fallback, which also ends the recursion.
  if (batch->open > 0 || batch->language == kEnglish) return;
  // Not one clip of this language on the server: its voices are not there.
  std::error_code ec;
  // Three keys with three 404s and no folder give the language up; two 404s and one other failure
  // do not, since the server may still have the voices.
  if (batch->notFound == batch->keys.size() && !std::filesystem::is_directory(folder, ec)) {
    absent_.insert(batch->language);
    sw::Log::Info("no voices in '{}' beside the page: the words are said in English", batch->language);
    Fetch(kEnglish, batch->keys);
  }
}

}  // namespace sprig::Audio
