#include "tools/contentgen/Speech.h"

#include <espeak-ng/espeak_ng.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sox.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tools/contentgen/Palette.h"

extern "C" {
#include <flite/flite.h>
#include <flite/flite_version.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace sw::contentgen {

namespace fs = std::filesystem;

namespace {

// AddressSanitizer's allocator has no fork handlers: a child forked while
// another thread holds one of its locks waits on it for ever (the sanitize
// build's content step hung so, every child asleep in free()). Under it the
// words are spoken from one thread, so nothing else allocates during a fork.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kForkNeedsOneThread = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kForkNeedsOneThread = true;
#else
constexpr bool kForkNeedsOneThread = false;
#endif
#else
constexpr bool kForkNeedsOneThread = false;
#endif

// Speaking settings. Children's words are said a little slower than the
// synthesizers' defaults.
constexpr float kFliteStretch = 1.12f;  // flite's duration_stretch
constexpr int kEspeakRate = 150;        // espeak-ng words per minute (default 175)
constexpr char kEspeakVoice[] = "es";

// Processing settings: trimming threshold below the peak, fades, loudness.
constexpr char kTrimThreshold[] = "-48d";
// A gentle 2:1 compression of the loudest 20 dB (after peak normalisation) for
// the Spanish voice, so that espeak-ng's peaky vowels reach the loudness of
// flite's smoother voice (which needs none: compressed, it is less clear).
constexpr char kCompression[] = "6:-70,-70,-20,-20,0,-10";
constexpr double kTargetRmsDb = -17.0;
constexpr double kPeakCeilingDb = -2.0;  // Vorbis coding adds up to 1 dB to peaks
constexpr float kVorbisQuality = 0.1f;   // VBR, about 40 kbit/s for mono speech

std::string EspeakVersion();

// Everything above that shapes a clip of this language, and the library
// versions, in one text: part of every cache key.
std::string ChainSignature(const std::string& language) {
  const std::string voice = language == "en"
                                ? fmt::format("flite {} slt stretch {}", FLITE_PROJECT_VERSION, kFliteStretch)
                                : fmt::format("espeak-ng {} {} rate {} compand {}", EspeakVersion(),
                                              kEspeakVoice, kEspeakRate, kCompression);
  return fmt::format("speech-2 {} | sox {} trim {} rms {} peak {} | vorbis {} q {}", voice, sox_version(),
                     kTrimThreshold, kTargetRmsDb, kPeakCeilingDb, vorbis_version_string(), kVorbisQuality);
}

std::uint64_t Fnv(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Pcm {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

// ------------------------------------------------------------------ synthesis

// Both synthesizers keep state from one word to the next (espeak-ng its
// waveform phases, flite the C library's rand() behind the noise of unvoiced
// sounds), and neither is meant for several threads. So both are loaded once,
// before any word is said, and every word is said by a child process forked
// from that untouched state: a word sounds the same whatever was said before
// it, and words are said in parallel.
struct Engines {
  cst_voice* slt = nullptr;
  int espeakRate = 0;  // sample rate; 0 when espeak-ng did not load
};

int CollectEspeak(short* wav, int count, espeak_EVENT* events) {
  if (wav && count > 0 && events && events->user_data) {
    auto* samples = static_cast<std::vector<std::int16_t>*>(events->user_data);
    samples->insert(samples->end(), wav, wav + count);
  }
  return 0;
}

const Engines& LoadEngines() {
  static const Engines engines = [] {
    Engines e;
    flite_init();
    e.slt = register_cmu_us_slt(nullptr);
    if (e.slt) feat_set_float(e.slt->features, "duration_stretch", kFliteStretch);
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    if (espeak_ng_Initialize(&context) == ENS_OK &&
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK &&
        espeak_ng_SetVoiceByName(kEspeakVoice) == ENS_OK &&
        espeak_ng_SetParameter(espeakRATE, kEspeakRate, 0) == ENS_OK) {
      espeak_SetSynthCallback(CollectEspeak);
      e.espeakRate = espeak_ng_GetSampleRate();
    }
    espeak_ng_ClearErrorContext(&context);
    return e;
  }();
  return engines;
}

// Needs no loaded engine: a warm build loads neither synthesizer.
std::string EspeakVersion() {
  return espeak_Info(nullptr);
}

// In the child: says the word with the loaded engines.
Pcm Synthesize(const Engines& engines, const std::string& language, const std::string& text) {
  Pcm pcm;
  if (language == "en") {
    if (!engines.slt) throw std::runtime_error("flite: the slt voice cannot be loaded");
    cst_wave* wave = flite_text_to_wave(text.c_str(), engines.slt);
    if (wave && cst_wave_num_samples(wave) > 0) {
      pcm.rate = cst_wave_sample_rate(wave);
      pcm.samples.assign(cst_wave_samples(wave), cst_wave_samples(wave) + cst_wave_num_samples(wave));
    }
    if (wave) delete_wave(wave);
  } else {
    if (engines.espeakRate <= 0) throw std::runtime_error("espeak-ng: the Spanish voice cannot be loaded");
    pcm.rate = engines.espeakRate;
    if (espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                             &pcm.samples) != ENS_OK ||
        espeak_ng_Synchronize() != ENS_OK)
      pcm.samples.clear();
  }
  return pcm;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Says one word in a child forked from the loaded engines; its samples come
// back through a pipe (the sample rate, then the 16-bit samples).
Pcm SpeakInChild(const std::string& language, const std::string& text) {
  const Engines& engines = LoadEngines();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("speech: no pipe");
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    throw std::runtime_error("speech: cannot fork");
  }
  if (pid == 0) {
    // The child touches nothing but the engines, the pipe and the heap, and leaves with _exit.
    close(fds[0]);
    int status = 1;
    try {
      std::srand(static_cast<unsigned>(Fnv(language + "\n" + text) & 0xffffffffu));
      const Pcm pcm = Synthesize(engines, language, text);
      const std::int32_t rate = pcm.rate;
      if (!pcm.samples.empty() && WriteAll(fds[1], &rate, sizeof rate) &&
          WriteAll(fds[1], pcm.samples.data(), pcm.samples.size() * sizeof(std::int16_t)))
        status = 0;
    } catch (...) {
    }
    _exit(status);
  }
  close(fds[1]);
  Bytes out;
  std::uint8_t buffer[16384];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.size() <= sizeof(std::int32_t))
    throw std::runtime_error("speech: nothing said for " + language + " '" + text + "'");
  Pcm pcm;
  std::int32_t rate = 0;
  std::memcpy(&rate, out.data(), sizeof rate);
  pcm.rate = rate;
  pcm.samples.resize((out.size() - sizeof rate) / sizeof(std::int16_t));
  std::memcpy(pcm.samples.data(), out.data() + sizeof rate, pcm.samples.size() * sizeof(std::int16_t));
  return pcm;
}

// ----------------------------------------------------------------- sox effects

// libsox's effect handlers share global state; a chain runs in well under a
// millisecond per word, so chains are serialised.
std::mutex& SoxMutex() {
  static std::mutex m;
  return m;
}

void AddEffect(sox_effects_chain_t* chain, sox_signalinfo_t* signal, const sox_signalinfo_t* out,
               const char* name, std::vector<std::string> args, void* io = nullptr) {
  sox_effect_t* effect = sox_create_effect(sox_find_effect(name));
  if (!effect) throw std::runtime_error(std::string("sox: no effect ") + name);
  std::vector<char*> argv;
  if (io) argv.push_back(static_cast<char*>(io));
  for (std::string& a : args) argv.push_back(a.data());
  if (sox_effect_options(effect, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS ||
      sox_add_effect(chain, effect, signal, out) != SOX_SUCCESS) {
    std::free(effect);
    throw std::runtime_error(std::string("sox: effect ") + name + " refused its options");
  }
  std::free(effect);
}

// Runs 16-bit samples through a chain of sox effects ({name, args...} each) and
// returns the result as floats in -1..1 at the same rate.
std::vector<float> RunSox(const std::vector<float>& in, int rate,
                          const std::vector<std::vector<std::string>>& effects) {
  std::lock_guard lock(SoxMutex());
  static const bool ready = [] {
    sox_globals.verbosity = 1;  // errors only
    return sox_init() == SOX_SUCCESS;
  }();
  if (!ready) throw std::runtime_error("sox: cannot start");

  sox_signalinfo_t signal{};
  signal.rate = rate;
  signal.channels = 1;
  signal.precision = 32;
  sox_encodinginfo_t encoding{};
  encoding.encoding = SOX_ENCODING_FLOAT;
  encoding.bits_per_sample = 32;
  encoding.reverse_bytes = sox_option_default;
  encoding.reverse_nibbles = sox_option_default;
  encoding.reverse_bits = sox_option_default;

  std::vector<float> input = in;
  sox_format_t* source =
      sox_open_mem_read(input.data(), input.size() * sizeof(float), &signal, &encoding, "f32");
  if (!source) throw std::runtime_error("sox: cannot read the synthesized samples");
  char* buffer = nullptr;
  size_t size = 0;
  sox_format_t* sink = sox_open_memstream_write(&buffer, &size, &source->signal, &encoding, "f32", nullptr);
  if (!sink) {
    sox_close(source);
    throw std::runtime_error("sox: cannot open the output");
  }
  sox_effects_chain_t* chain = sox_create_effects_chain(&source->encoding, &sink->encoding);
  sox_signalinfo_t current = source->signal;
  std::exception_ptr failure;
  try {
    AddEffect(chain, &current, &source->signal, "input", {}, source);
    for (const auto& e : effects)
      AddEffect(chain, &current, &source->signal, e.front().c_str(), {e.begin() + 1, e.end()});
    AddEffect(chain, &current, &sink->signal, "output", {}, sink);
    if (sox_flow_effects(chain, nullptr, nullptr) != SOX_SUCCESS)
      throw std::runtime_error("sox: the effects chain failed");
  } catch (...) {
    failure = std::current_exception();
  }
  sox_delete_effects_chain(chain);
  sox_close(sink);
  sox_close(source);
  std::vector<float> out;
  if (buffer) {
    out.resize(size / sizeof(float));
    std::memcpy(out.data(), buffer, out.size() * sizeof(float));
    std::free(buffer);
  }
  if (failure) std::rethrow_exception(failure);
  return out;
}

double Db(double amplitude) {
  return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

// Peak-normalised, gently compressed when asked, trimmed at both ends (5 ms and 15 ms fades), then one gain
// that brings the RMS to the target unless that would push the peak past the ceiling.
std::vector<float> Finish(const Pcm& pcm, const std::string& what, bool compress) {
  std::vector<float> samples(pcm.samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(pcm.samples[i]) / 32768.0f;
  std::vector<std::vector<std::string>> chain = {{"gain", "-n"}};
  if (compress) chain.push_back({"compand", "0.005,0.1", kCompression, "0", "-90", "0.005"});
  chain.insert(chain.end(), {{"silence", "1", "0.004", kTrimThreshold},
                             {"reverse"},
                             {"silence", "1", "0.004", kTrimThreshold},
                             {"fade", "q", "0.015"},
                             {"reverse"},
                             {"fade", "q", "0.005"}});
  std::vector<float> trimmed = RunSox(samples, pcm.rate, chain);
  if (trimmed.size() < static_cast<std::size_t>(pcm.rate / 20))
    throw std::runtime_error("speech: '" + what + "' is shorter than 50 ms after trimming");
  double sum = 0, peak = 0;
  for (float s : trimmed) {
    sum += static_cast<double>(s) * s;
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  const double rms = std::sqrt(sum / static_cast<double>(trimmed.size()));
  const double gain = std::min(kTargetRmsDb - Db(rms), kPeakCeilingDb - Db(peak));
  return RunSox(trimmed, pcm.rate, {{"gain", fmt::format("{:.2f}", gain)}});
}

// ------------------------------------------------------------------ Vorbis

void AppendPage(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

Bytes EncodeVorbis(const std::vector<float>& samples, int rate, const VoiceWord& word) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, kVorbisQuality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("vorbis: cannot encode mono at " + std::to_string(rate) + " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", word.text.c_str());
  vorbis_comment_add_tag(&comment, "LANGUAGE", word.language.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial number is the word's, never random: the same word gives the same bytes.
  ogg_stream_init(&stream, static_cast<int>(Fnv(word.language + "/" + word.key) & 0x7fffffff));

  Bytes out;
  ogg_page page;
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr std::size_t kChunk = 4096;
  std::size_t at = 0;
  bool done = false;
  while (!done) {
    const std::size_t n = std::min(kChunk, samples.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                samples.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

bool LooksLikeOgg(const Bytes& bytes) {
  return bytes.size() > 64 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

}  // namespace

std::vector<VoiceWord> VoiceWords() {
  std::vector<VoiceWord> words;
  for (const ObjectArt& o : Palette()) words.push_back({"en", o.key, o.en});
  for (const ObjectArt& o : Palette()) words.push_back({"es", o.key, o.es});
  return words;
}

std::string VoiceClipPath(const VoiceWord& word) {
  return "Voices/" + word.language + "/" + word.key + ".ogg";
}

Bytes SpeakWord(const VoiceWord& word) {
  if (word.language != "en" && word.language != "es")
    throw std::runtime_error("speech: no voice for language '" + word.language + "'");
  const Pcm pcm = SpeakInChild(word.language, word.text);
  return EncodeVorbis(Finish(pcm, word.language + "/" + word.key, word.language == "es"), pcm.rate, word);
}

int WriteVoices(const std::string& packageDir, const std::string& cacheDir, int jobs) {
  const auto started = std::chrono::steady_clock::now();
  const fs::path package(packageDir);
  fs::remove_all(package / "Voices");
  for (const char* language : {"en", "es"}) fs::create_directories(package / "Voices" / language);
  const fs::path cache = cacheDir.empty() ? fs::path() : fs::path(cacheDir) / "voices";
  if (!cache.empty()) fs::create_directories(cache);

  // The clips the cache holds are copied; the others are spoken on `jobs` threads.
  const std::vector<VoiceWord> words = VoiceWords();
  const std::string signatures[] = {ChainSignature("en"), ChainSignature("es")};
  std::vector<std::size_t> missing;
  std::vector<fs::path> cached(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const VoiceWord& word = words[i];
    Bytes clip;
    if (!cache.empty()) {
      cached[i] = cache / fmt::format("{}_{:016x}.ogg", word.language,
                                      Fnv(signatures[word.language == "en" ? 0 : 1] + "\n" + word.language +
                                          "\n" + word.key + "\n" + word.text));
      clip = ReadFileBytes(cached[i].string());
    }
    if (!LooksLikeOgg(clip)) {
      missing.push_back(i);
    } else if (!WriteFileBytes((package / VoiceClipPath(word)).string(), clip)) {
      throw std::runtime_error("cannot write " + (package / VoiceClipPath(word)).string());
    }
  }

  if (!missing.empty()) LoadEngines();  // before any thread starts: every child is forked from this state
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto worker = [&] {
    for (std::size_t m = next++; m < missing.size(); m = next++) {
      const VoiceWord& word = words[missing[m]];
      try {
        const Bytes clip = SpeakWord(word);
        if (!cached[missing[m]].empty()) WriteFileBytes(cached[missing[m]].string(), clip);
        if (!WriteFileBytes((package / VoiceClipPath(word)).string(), clip))
          throw std::runtime_error("cannot write " + (package / VoiceClipPath(word)).string());
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
        next = missing.size();
      }
    }
  };
  std::vector<std::thread> threads;
  if (kForkNeedsOneThread) jobs = 1;
  for (int t = 1; t < std::max(1, jobs) && static_cast<std::size_t>(t) < missing.size(); ++t)
    threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);

  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("contentgen: %zu voice clips (%zu spoken, %zu from the cache) in %.1f s\n", words.size(),
              missing.size(), words.size() - missing.size(), seconds);
  return static_cast<int>(missing.size());
}

}  // namespace sw::contentgen
