#pragma once
// Spoken object names: every word of the word list in English and Spanish,
// synthesized offline at build time and shipped as Ogg Vorbis clips under
// package/Voices/<language>/<word key>.ogg.
//
// English is flite's "slt" voice, Spanish espeak-ng's "es" voice, both linked
// as libraries and loaded once; each word is said by a child process forked
// from that state (both keep state from one word to the next), so words are
// said in parallel and a word always gives the same samples. Each
// clip then goes through sox's effects (libsox): peak-normalised, gently
// compressed (Spanish), silence trimmed at both ends with short fades, and brought to one
// loudness (RMS -17 dBFS, peaks kept below -2 dBFS), so that English and Spanish words sound
// equally loud over the game's effects. The Vorbis stream's serial number comes
// from the word, so the same sources give the same bytes.
//
// Clips are cached in <cache>/voices, keyed by a hash of the text and every
// setting of the chain: a warm build copies them, a cold one speaks the words
// on `jobs` threads.

#include <string>
#include <vector>

#include "tools/contentgen/Image.h"

namespace sw::contentgen {

struct VoiceWord {
  std::string language;  // "en" or "es"
  std::string key;       // the word key (file name of the clip)
  std::string text;      // what is said
};

// Every object word of both languages, English first, in palette order.
std::vector<VoiceWord> VoiceWords();

// The clip's path inside the package: "Voices/<language>/<key>.ogg".
std::string VoiceClipPath(const VoiceWord& word);

// Speaks one word and returns the finished Ogg Vorbis file; throws when the
// language has no voice or a library fails.
Bytes SpeakWord(const VoiceWord& word);

// Writes every clip into packageDir/Voices (started afresh), from the cache
// where it holds the clip. Returns how many clips were spoken (not cached).
int WriteVoices(const std::string& packageDir, const std::string& cacheDir, int jobs);

}  // namespace sw::contentgen
