/*
 * Decodes Ogg Vorbis and WAV files into frames of samples, either piece by piece for streaming or
 * whole as one converted clip. The file's first four bytes, not its extension, choose the decoder.
 * The sources behind it share one contract: Read returns the frames delivered, 0 at the end and -1
 * when reading fails, and Rewind goes back to the first frame. OpenSource streams Vorbis and plain
 * PCM or float WAV from disk and loads other WAV encodings whole. DecodeClip drains a source
 * through an SDL audio stream, which converts format, channels and rate together.
 */
#include "engine/audio/ClipDecoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/ClipLength.h"

namespace sw::audio {
namespace {

// Callers here read fields of two or four bytes, so 32 bits hold the value.
uint32_t Le(const uint8_t* p, int bytes) {
  return static_cast<uint32_t>(LittleEndian(p, bytes));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class VorbisSource final : public MusicSource {
 public:
  ~VorbisSource() override {
    // opened_ is cleared when ov_fopen fails, so ov_clear is not run on a file that did not open.
    // The later error return in Open leaves it set, and the file is closed here.
    if (opened_) ov_clear(&file_);
  }

  static Result<std::unique_ptr<MusicSource>> Open(const std::filesystem::path& path) {
    auto source = std::unique_ptr<VorbisSource>(new VorbisSource);
    if (int rc = ov_fopen(path.string().c_str(), &source->file_); rc != 0) {
      source->opened_ = false;
      return MakeError("not a readable Ogg Vorbis file (vorbisfile error " + std::to_string(rc) + ")");
    }
    const vorbis_info* info = ov_info(&source->file_, -1);
    if (!info || info->channels < 1 || info->rate < 1) return MakeError("an Ogg Vorbis file without sound");
    source->channels_ = info->channels;
    source->rate_ = static_cast<int>(info->rate);
    // ov_time_total gives a negative error code when the length cannot be known; that becomes a
    // length of 0.
    source->seconds_ = std::max(0.0, ov_time_total(&source->file_, -1));
    return std::unique_ptr<MusicSource>(std::move(source));
  }

  uint16_t Format() const override { return AUDIO_F32SYS; }
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  double Seconds() const override { return seconds_; }

  int Read(std::byte* out, int frames) override {
    // A hole (lost data) is skipped; vorbisfile resumes at the next good page.
    for (int tries = 0; tries < 64; ++tries) {
      float** pcm = nullptr;
      int link = 0;
      const long got = ov_read_float(&file_, &pcm, frames, &link);
      if (got == OV_HOLE) continue;
      if (got <= 0) return got == 0 ? 0 : -1;
      const vorbis_info* info = ov_info(&file_, link);
      // A chained Ogg file can change its channel count from one link to the next, while the
      // caller counts on channels_ for the whole file. Surplus channels are dropped and lacking
      // ones filled with silence: a mono link in a stereo file sounds in channel 0, and channel 1
      // gets 0.0.
      const int have = info ? std::min(info->channels, channels_) : 0;
      auto* dst = reinterpret_cast<float*>(out);
      for (long i = 0; i < got; ++i) {
        // vorbisfile delivers one array per channel, and the output is interleaved: in stereo,
        // frame 3 of channel 1 lands in dst[7].
        for (int c = 0; c < channels_; ++c) dst[i * channels_ + c] = c < have ? pcm[c][i] : 0.0f;
      }
      return static_cast<int>(got);
    }
    // Reached after 64 holes in a row, which count as damage; the limit keeps a broken file from
    // holding the caller in the loop.
    return -1;
  }

  bool Rewind() override { return ov_raw_seek(&file_, 0) == 0; }

 private:
  VorbisSource() = default;

  OggVorbis_File file_{};
  bool opened_ = true;
  int channels_ = 0;
  int rate_ = 0;
  double seconds_ = 0;
};

// PCM or float samples read from the file's data chunk as they are asked for.
class WavStreamSource final : public MusicSource {
 public:
  // The file must already stand at dataAt, because Read continues from the current position
  // without seeking. A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4
  // bytes.
  WavStreamSource(File file, uint16_t format, int channels, int rate, long dataAt, uint32_t frames)
      : file_(std::move(file)),
        format_(format),
        channels_(channels),
        rate_(rate),
        dataAt_(dataAt),
        frames_(frames),
        frameBytes_(SDL_AUDIO_BITSIZE(format) / 8 * channels) {}

  uint16_t Format() const override { return format_; }
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  double Seconds() const override { return static_cast<double>(frames_) / rate_; }

  int Read(std::byte* out, int frames) override {
    // Limited to what is left of the data chunk, so chunks that follow it are not played as sound:
    // with 1000 frames and 900 read, a request for 256 reads 100.
    const auto n = static_cast<size_t>(std::min<uint32_t>(static_cast<uint32_t>(frames), frames_ - at_));
    if (n == 0) return 0;
    const size_t got = std::fread(out, static_cast<size_t>(frameBytes_), n, file_.get());
    if (got == 0 && std::ferror(file_.get())) return -1;
    at_ = got < n ? frames_ : at_ + static_cast<uint32_t>(got);  // a file cut short ends early
    return static_cast<int>(got);
  }

  bool Rewind() override {
    at_ = 0;
    return std::fseek(file_.get(), dataAt_, SEEK_SET) == 0;
  }

 private:
  File file_;
  uint16_t format_;
  int channels_;
  int rate_;
  long dataAt_;
  uint32_t frames_;
  uint32_t at_ = 0;
  int frameBytes_;
};

// A WAV as SDL's loader decodes it, whole (effects, and encodings other than PCM).
class WavBufferSource final : public MusicSource {
 public:
  // Takes ownership of data, which must come from SDL's WAV loader because the destructor frees it
  // with SDL_FreeWAV.
  WavBufferSource(const SDL_AudioSpec& spec, Uint8* data, Uint32 bytes)
      : spec_(spec), data_(data), frameBytes_(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels) {
    // An incomplete frame at the end is dropped: 10 bytes of 4-byte frames make 2 frames.
    frames_ = frameBytes_ > 0 ? bytes / static_cast<Uint32>(frameBytes_) : 0;
  }
  ~WavBufferSource() override { SDL_FreeWAV(data_); }
  WavBufferSource(const WavBufferSource&) = delete;
  WavBufferSource& operator=(const WavBufferSource&) = delete;

  uint16_t Format() const override { return spec_.format; }
  int Channels() const override { return spec_.channels; }
  int Rate() const override { return spec_.freq; }
  double Seconds() const override { return static_cast<double>(frames_) / spec_.freq; }

  int Read(std::byte* out, int frames) override {
    const Uint32 n = std::min<Uint32>(static_cast<Uint32>(frames), frames_ - at_);
    std::memcpy(out, data_ + static_cast<size_t>(at_) * frameBytes_, static_cast<size_t>(n) * frameBytes_);
    at_ += n;
    return static_cast<int>(n);
  }
  bool Rewind() override {
    at_ = 0;
    return true;
  }

 private:
  SDL_AudioSpec spec_;
  Uint8* data_;
  int frameBytes_;
  Uint32 frames_ = 0;
  Uint32 at_ = 0;
};

Result<std::unique_ptr<MusicSource>> LoadWav(const std::filesystem::path& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!rw) return MakeError(std::string("cannot open: ") + SDL_GetError());
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // The argument 1 has SDL close rw, whether loading succeeds or fails.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes))
    return MakeError(std::string("bad WAV file: ") + SDL_GetError());
  if (spec.channels < 1 || spec.freq < 1) {
    // No source owns the buffer yet, so it is freed by hand on this path.
    SDL_FreeWAV(data);
    return MakeError("a WAV file without sound");
  }
  return std::unique_ptr<MusicSource>(std::make_unique<WavBufferSource>(spec, data, bytes));
}

// The data chunk of a plain PCM or float WAV, to stream; nothing for other
// encodings (SDL's loader takes those whole), an error for a damaged file.
Result<std::unique_ptr<MusicSource>> StreamWav(const std::filesystem::path& path, bool& other) {
  // Set to true together with an error when the encoding is one this reader does not stream;
  // OpenSource then tries LoadWav. With other errors it stays false and the error is final.
  other = false;
  File file(std::fopen(path.string().c_str(), "rb"));
  if (!file) return MakeError("cannot open the file");
  uint8_t head[12];
  if (std::fread(head, 1, 12, file.get()) != 12 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return MakeError("bad WAV file: no WAVE header");
  uint16_t format = 0;
  int channels = 0;
  int rate = 0;
  // Walks the chunks in file order, skipping unknown ones, until the data chunk ends the search.
  // The format chunk has to come first, since the frame size depends on it.
  for (;;) {
    uint8_t chunk[8];
    if (std::fread(chunk, 1, 8, file.get()) != 8) return MakeError("bad WAV file: no data chunk");
    const uint32_t size = Le(chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t fmt[40] = {};
      // At most 40 bytes of the format are read and the rest is skipped below; fields a shorter
      // chunk lacks stay zero.
      const size_t want = std::min<size_t>(size, sizeof fmt);
      if (size < 16 || std::fread(fmt, 1, want, file.get()) != want)
        return MakeError("bad WAV file: short format");
      uint32_t tag = Le(fmt, 2);
      if (tag == 0xFFFE && size >= 26) tag = Le(fmt + 24, 2);  // extensible: the sub-format's tag
      channels = static_cast<int>(Le(fmt + 2, 2));
      rate = static_cast<int>(Le(fmt + 4, 4));
      const uint32_t bits = Le(fmt + 14, 2);
      // Tag 1 is integer PCM and tag 3 is float. Other combinations, such as 24-bit PCM, leave
      // format at 0 and go to SDL's loader.
      if (tag == 1 && bits == 8) format = AUDIO_U8;
      if (tag == 1 && bits == 16) format = AUDIO_S16LSB;
      if (tag == 1 && bits == 32) format = AUDIO_S32LSB;
      if (tag == 3 && bits == 32) format = AUDIO_F32LSB;
      if (format == 0 || channels < 1 || channels > 8 || rate < 1) {
        other = true;
        return MakeError("not plain PCM");
      }
      // RIFF pads chunks of odd size with one byte. A format chunk of 41 bytes has 40 read, then 1
      // + 1 = 2 skipped.
      if (std::fseek(file.get(), static_cast<long>(size - want + (size & 1u)), SEEK_CUR) != 0)
        return MakeError("bad WAV file: cut short");
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (format == 0) return MakeError("bad WAV file: data before its format");
      const long at = std::ftell(file.get());
      std::fseek(file.get(), 0, SEEK_END);
      const long end = std::ftell(file.get());
      // The header may claim more than the file holds, so the smaller size counts: 1000 bytes
      // claimed with 400 present gives 400, or 100 frames of 16-bit stereo.
      const auto bytes = std::min<uint64_t>(size, static_cast<uint64_t>(std::max(0L, end - at)));
      const auto frames =
          static_cast<uint32_t>(bytes / static_cast<uint64_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels));
      // Measuring the file moved the position to its end; the source needs it back at the first
      // sample.
      if (std::fseek(file.get(), at, SEEK_SET) != 0) return MakeError("bad WAV file: cannot seek");
      return std::unique_ptr<MusicSource>(
          std::make_unique<WavStreamSource>(std::move(file), format, channels, rate, at, frames));
    } else if (std::fseek(file.get(), static_cast<long>(size + (size & 1u)), SEEK_CUR) != 0) {
      return MakeError("bad WAV file: cut short");
    }
  }
}

enum class Kind { Vorbis, Wav, Unknown };

Result<Kind> Sniff(const std::filesystem::path& path) {
  File file(std::fopen(path.string().c_str(), "rb"));
  if (!file) return MakeError("cannot open the file");
  char magic[4] = {};
  const size_t got = std::fread(magic, 1, 4, file.get());
  // A file shorter than four bytes matches neither mark and is Unknown.
  if (got == 4 && std::memcmp(magic, "OggS", 4) == 0) return Kind::Vorbis;
  if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0) return Kind::Wav;
  return Kind::Unknown;
}

}  // namespace

Result<std::unique_ptr<MusicSource>> OpenSource(const std::filesystem::path& file) {
  auto kind = Sniff(file);
  if (!kind) return MakeError(kind.error());
  switch (*kind) {
    case Kind::Vorbis:
      return VorbisSource::Open(file);
    case Kind::Wav: {
      bool other = false;
      auto streamed = StreamWav(file, other);
      // A damaged file keeps its own error here; the whole-file loader is tried just for other
      // encodings.
      if (streamed || !other) return streamed;
      return LoadWav(file);
    }
    case Kind::Unknown:
      break;
  }
  return MakeError("neither Ogg Vorbis nor WAV");
}

Result<std::shared_ptr<const Clip>> DecodeClip(const std::filesystem::path& file, int rate) {
  auto kind = Sniff(file);
  if (!kind) return MakeError(kind.error());
  if (*kind == Kind::Unknown) return MakeError("neither Ogg Vorbis nor WAV");
  auto source = *kind == Kind::Vorbis ? VorbisSource::Open(file) : LoadWav(file);
  if (!source) return MakeError(source.error());
  MusicSource& in = **source;
  SDL_AudioStream* stream = SDL_NewAudioStream(in.Format(), static_cast<Uint8>(in.Channels()), in.Rate(),
                                               AUDIO_F32SYS, kMixChannels, rate);
  if (!stream) return MakeError(std::string("cannot convert the clip: ") + SDL_GetError());
  const int frameBytes = SDL_AUDIO_BITSIZE(in.Format()) / 8 * in.Channels();
  std::vector<std::byte> piece(static_cast<size_t>(MusicStream::kPieceFrames) *
                               static_cast<size_t>(frameBytes));
  int got = 0;
  uint64_t framesIn = 0;
  // The loop ends with got at 0 for a complete clip or negative for damage, and the code below
  // relies on that difference.
  while ((got = in.Read(piece.data(), MusicStream::kPieceFrames)) > 0) {
    SDL_AudioStreamPut(stream, piece.data(), got * frameBytes);
    framesIn += static_cast<uint64_t>(got);
  }
  auto clip = std::make_shared<Clip>();
  if (got == 0) {
    // The resampler holds back the last frames it was given, and flushing does
    // not let them out: silence after the end pushes them through, and the
    // clip is cut back to its own length.
    const auto frames =
        static_cast<size_t>(framesIn * static_cast<uint64_t>(rate) / static_cast<uint64_t>(in.Rate()));
    // Half a second at 22050 Hz, 11025 frames, becomes 22050 frames at 44100 Hz; with two mix
    // channels of 4-byte floats that would be 176400 bytes. The product is taken in 64 bits so
    // that long clips do not overflow it.
    const int wanted = static_cast<int>(frames * kMixChannels * sizeof(float));
    // Unsigned 8-bit sound rests at 0x80, while zero bytes are silence in the signed and float
    // formats.
    std::fill(piece.begin(), piece.end(), std::byte{in.Format() == AUDIO_U8 ? uint8_t{0x80} : uint8_t{0}});
    // At most four pieces of silence are added, and fewer once enough converted sound is waiting.
    for (int i = 0; i < 4 && SDL_AudioStreamAvailable(stream) < wanted; ++i)
      SDL_AudioStreamPut(stream, piece.data(), static_cast<int>(piece.size()));
    SDL_AudioStreamFlush(stream);
    clip->samples.resize(frames * kMixChannels);
    const int bytes = SDL_AudioStreamGet(stream, clip->samples.data(), wanted);
    // Shrinks the clip to what was really delivered, in whole frames; an error from SDL counts as
    // 0 bytes and leaves it empty.
    clip->samples.resize(static_cast<size_t>(std::max(0, bytes)) / sizeof(float) / kMixChannels *
                         kMixChannels);
  }
  // Freed before the damage check, so both ways out release the stream.
  SDL_FreeAudioStream(stream);
  if (got < 0) return MakeError("damaged sound data");
  return std::shared_ptr<const Clip>(std::move(clip));
}

}  // namespace sw::audio
