#pragma once
// Brings a puzzle's spoken names into the package's voice folders when they
// are not there yet: the browser build serves "Voices/<language>/<key>.ogg"
// beside the page, and the page's file system holds only what was fetched.
// Each clip is asked for once a run; one that does not come stays missing, as
// on a package without voices (one warning, nothing waits for it). A language
// none of whose clips the server has (every answer a 404) is given up for
// English, as SoundManager::VoiceLanguage does for a package without it.
//
//   auto& voices = sw::Engine::Get().Service<Audio::VoiceFetcher>();
//   voices.SetSource(packageFolder / "Voices", "file:///package/Voices/");
//   voices.Fetch("es", VoiceFetcher::ClipKeys(keys));

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sw {
class HttpRequest;
}

namespace sprig::Audio {

class VoiceFetcher {
 public:
  VoiceFetcher() = default;
  // Requests still under way are aborted: their answers are not written.
  ~VoiceFetcher();
  VoiceFetcher(const VoiceFetcher&) = delete;
  VoiceFetcher& operator=(const VoiceFetcher&) = delete;

  // The word keys of a puzzle's clips: each once, in the order given, without
  // those that cannot be a clip's file name (empty, a path or a dot name, or a
  // character an address or a file name would read otherwise). Keys come
  // from downloaded bundles: none of them may lead outside the voice folder.
  static std::vector<std::string> ClipKeys(const std::vector<std::string>& wordKeys);

  // `voicesFolder` holds one folder per language; `addressBase` + language +
  // "/" + key + ".ogg" (the key percent-encoded) is where a clip is fetched.
  void SetSource(std::filesystem::path voicesFolder, std::string addressBase);
  // Starts fetching the clips of `keys` (ClipKeys' output) in `language`
  // that are neither in its folder nor asked for before.
  void Fetch(const std::string& language, const std::vector<std::string>& keys);
  // Clips asked for and not yet answered.
  size_t PendingCount() const { return requests_.size(); }

 private:
  struct Batch;
  void OnAnswer(const std::shared_ptr<Batch>& batch, const std::string& key, sw::HttpRequest& request);

  std::filesystem::path folder_;
  std::string addressBase_;
  // "language/key" of every clip asked for this run.
  std::set<std::string> asked_;
  // Languages whose clips the server does not have.
  std::set<std::string> absent_;
  std::vector<std::shared_ptr<sw::HttpRequest>> requests_;
};

}  // namespace sprig::Audio
