// The spoken object names in the package: one Ogg Vorbis clip per object word
// and language, each decodable, trimmed of silence at both ends, at one
// loudness and never clipped; and speaking a word again gives the same bytes.

#include "tools/contentgen/Speech.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "tests/tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Palette.h"

namespace sw::contentgen::testing {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  int rate = 0, channels = 0;
  std::vector<float> samples;
};

// Decodes Ogg Vorbis bytes with libvorbisfile; rate 0 when they do not decode.
Decoded Decode(const std::vector<uint8_t>& bytes) {
  struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
  } source{&bytes};
  ov_callbacks io{};
  io.read_func = [](void* out, size_t size, size_t count, void* data) -> size_t {
    auto* s = static_cast<Source*>(data);
    const size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
  };
  OggVorbis_File file;
  Decoded d;
  if (ov_open_callbacks(&source, &file, nullptr, 0, io) != 0) return d;
  const vorbis_info* info = ov_info(&file, -1);
  d.rate = static_cast<int>(info->rate);
  d.channels = info->channels;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n < 0) {
      d.rate = 0;
      break;
    }
    if (n == 0) break;
    d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&file);
  return d;
}

double Db(double amplitude) {
  return 20 * std::log10(std::max(amplitude, 1e-9));
}

TEST(Voices, EveryObjectWordOfBothLanguagesHasATrimmedEvenClip) {
  const std::vector<VoiceWord> words = VoiceWords();
  ASSERT_EQ(words.size(), 2 * Palette().size());
  for (const VoiceWord& w : words) {
    SCOPED_TRACE(VoiceClipPath(w) + " \"" + w.text + "\"");
    const Decoded d = Decode(ReadBytes(PackageDir() / VoiceClipPath(w)));
    ASSERT_GT(d.rate, 0) << "does not decode";
    EXPECT_EQ(d.channels, 1);
    const double seconds = static_cast<double>(d.samples.size()) / d.rate;
    EXPECT_GT(seconds, 0.15);
    EXPECT_LT(seconds, 2.5);

    double sum = 0, peak = 0;
    for (float s : d.samples) {
      sum += static_cast<double>(s) * s;
      peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    EXPECT_LT(Db(peak), -0.5) << "clipped";
    const double rms = Db(std::sqrt(sum / static_cast<double>(d.samples.size())));
    EXPECT_GT(rms, -22.0);
    EXPECT_LT(rms, -15.0);

    // Trimmed: the sound starts and ends within a few milliseconds of the clip's ends
    // (the fades and the codec's smear aside), not after a stretch of silence.
    const float quiet = static_cast<float>(peak * std::pow(10.0, -45 / 20.0));
    const auto loud = [&](float s) { return std::fabs(s) > quiet; };
    const auto first = std::find_if(d.samples.begin(), d.samples.end(), loud) - d.samples.begin();
    const auto last = std::find_if(d.samples.rbegin(), d.samples.rend(), loud) - d.samples.rbegin();
    EXPECT_LT(static_cast<double>(first) / d.rate, 0.03) << "silence before the word";
    EXPECT_LT(static_cast<double>(last) / d.rate, 0.05) << "silence after the word";
  }
}

TEST(Voices, NoStrayClipsAndKeysAreTheWordListKeys) {
  std::set<std::string> expected;
  for (const VoiceWord& w : VoiceWords()) expected.insert(VoiceClipPath(w));
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(PackageDir() / "Voices"))
    if (e.is_regular_file()) found.insert(fs::relative(e.path(), PackageDir()).string());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(VoiceClipPath({"es", "hot beverage", "bebida caliente"}), "Voices/es/hot beverage.ogg");
}

// Spoken afresh (no cache), a word gives the very bytes the build shipped, and
// again the same: the clips are as deterministic as the rest of the content.
TEST(Voices, SpeakingAWordAgainGivesTheSameBytes) {
  for (const VoiceWord& w : std::vector<VoiceWord>{{"en", "butterfly", "butterfly"},
                                                   {"es", "butterfly", "mariposa"},
                                                   {"es", "snowflake", "copo de nieve"}}) {
    SCOPED_TRACE(VoiceClipPath(w));
    const Bytes once = SpeakWord(w);
    EXPECT_EQ(once, SpeakWord(w));
    EXPECT_EQ(once, ReadBytes(PackageDir() / VoiceClipPath(w)));
  }
  EXPECT_THROW(SpeakWord({"fr", "butterfly", "papillon"}), std::runtime_error);
}

}  // namespace
}  // namespace sw::contentgen::testing
