#!/usr/bin/env bash
# Synthesizes every sound of the game with sox: one clip per name of the sound
# vocabulary and a music loop for the menu, puzzle and race scenes, written as
# "<clip name>.wav" into the folder given. Deterministic: fixed synth
# parameters, sox's repeatable mode (-R) for the noise and pluck generators,
# and no dither (-D), so every run writes the same bytes.
set -euo pipefail

out=${1:?usage: make_sounds.sh OUTPUT_DIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

RATE=22050
SOX=(sox -R -D -q)
FMT=(-r "$RATE" -c 1 -b 16)

# clip NAME EFFECTS... : renders one clip from silence.
clip() {
  local name=$1
  shift
  "${SOX[@]}" -n "${FMT[@]}" "$out/$name.wav" "$@"
}

# notes BEAT WAVE NOTE... : a line of notes (NOTE or NOTE/BEATS, "-" is a rest) as effect chains.
notes() {
  local beat=$1 wave=$2
  shift 2
  local args=() first=1 n len
  for n in "$@"; do
    len=1
    if [[ $n == */* ]]; then len=${n#*/}; n=${n%/*}; fi
    local dur
    dur=$(awk -v b="$beat" -v l="$len" 'BEGIN { printf "%.4f", b * l }')
    ((first)) || args+=(:)
    first=0
    if [[ $n == - ]]; then
      args+=(synth "$dur" sine 0 vol 0)
    else
      args+=(synth "$dur" "$wave" "$n" fade 0.005 "$dur" "$(awk -v d="$dur" 'BEGIN { printf "%.4f", d * 0.6 }')")
    fi
  done
  printf '%s\n' "${args[@]}"
}

# line FILE BEAT WAVE NOTE... : renders a line of notes into a file.
line() {
  local file=$1 beat=$2 wave=$3
  shift 3
  mapfile -t chain < <(notes "$beat" "$wave" "$@")
  "${SOX[@]}" -n "${FMT[@]}" "$file" "${chain[@]}"
}

# Interface sounds.
clip "Back Button" synth 0.06 sine 880 fade 0.005 0.06 0.02 vol 0.6 : synth 0.09 sine 620 fade 0 0.09 0.05 vol 0.6
clip "Nav Buttons" synth 0.12 pluck E5 fade 0 0.12 0.08 vol 0.8
clip "Closing Sound" synth 0.25 sine 900-300 fade 0.01 0.25 0.15 vol 0.5
clip "Arrow Swipe" synth 0.3 pinknoise fade 0.08 0.3 0.2 lowpass 1800 highpass 300 vol 0.6
clip "Parent Gate Fail" synth 0.14 square 196 fade 0 0.14 0.04 vol 0.3 : synth 0.22 square 147 fade 0 0.22 0.1 vol 0.3 lowpass 1500
clip "Puzzle Click" synth 0.08 sine 1300-600 fade 0 0.08 0.05 vol 0.7
clip "Locked Page" synth 0.12 pluck G4 fade 0 0.12 0.08 vol 0.45 : synth 0.2 pluck D4 fade 0 0.2 0.14 vol 0.4 lowpass 2400
clip "Hint Button" synth 0.45 sine 600-1800 tremolo 14 60 fade 0.01 0.45 0.25 vol 0.45

# Finds and rewards: bright plucked chimes.
line "$tmp/tap.wav" 0.09 pluck G5 C6/2
"${SOX[@]}" "$tmp/tap.wav" "$out/Tap Success.wav" reverb 30 vol 0.9
line "$tmp/final.wav" 0.09 pluck C5 E5 G5 C6 E6/3 G6/5
"${SOX[@]}" "$tmp/final.wav" "$out/Final Tap Success.wav" reverb 40 vol 0.9
line "$tmp/reveal.wav" 0.07 pluck C5 D5 E5 G5 A5 C6 E6/6
"${SOX[@]}" "$tmp/reveal.wav" "$out/Puzzle Race Reveal.wav" reverb 50 vol 0.9
i=1
for n in C6 E6 G6; do
  line "$tmp/star$i.wav" 0.5 pluck "$n"
  "${SOX[@]}" "$tmp/star$i.wav" "$out/Star$i.wav" reverb 60 vol 0.9
  i=$((i + 1))
done

# music NAME BEAT MELODY... -- BASS... : a loop of a plucked melody over a soft bass.
music() {
  local name=$1 beat=$2
  shift 2
  local melody=() bass=()
  while (($#)) && [[ $1 != -- ]]; do melody+=("$1"); shift; done
  shift
  bass=("$@")
  line "$tmp/melody.wav" "$beat" pluck "${melody[@]}"
  line "$tmp/bass.wav" "$beat" triangle "${bass[@]}"
  "${SOX[@]}" -m -v 0.8 "$tmp/melody.wav" -v 0.35 "$tmp/bass.wav" "$tmp/mix.wav"
  "${SOX[@]}" "$tmp/mix.wav" "$out/$name.wav" reverb 25 vol 0.8
}

music "Menu Music" 0.3 \
  C5 E5 G5 E5 F5 A5 C6 A5 G5 E5 C5 E5 D5/2 - G4 \
  C5 E5 G5 E5 F5 A5 C6 A5 G5 F5 E5 D5 C5/3 - \
  A4 C5 E5 C5 B4 D5 G5 D5 C5 E5 A5 E5 D5/2 G4 B4 \
  A4 C5 E5 C5 F5 A5 C6 A5 G5 E5 D5 B4 C5/4 -- \
  C3/4 F3/4 C3/4 G3/4 C3/4 F3/4 C3/4 G3/4 A2/4 G2/4 A2/4 G2/4 A2/4 F2/4 G2/4 C3/4
music "Puzzle Music" 0.34 \
  E5 - G5 - A5 G5 E5 - D5 - E5 - C5/2 - - \
  E5 - G5 - A5 C6 A5 - G5 - E5 - D5/2 - - \
  C5 - D5 - E5 G5 E5 - D5 - C5 - A4/2 - - \
  C5 - D5 - E5 D5 C5 - D5 - B4 - C5/4 -- \
  C3/8 A2/8 F2/8 G2/8 C3/8 A2/8 F2/4 G2/4 C3/8
music "Race Music" 0.18 \
  C5 C5 G5 G5 A5 A5 G5/2 F5 F5 E5 E5 D5 D5 C5/2 \
  G5 G5 F5 F5 E5 E5 D5/2 G5 G5 F5 F5 E5 E5 D5/2 \
  C5 C5 G5 G5 A5 A5 G5/2 F5 F5 E5 E5 D5 D5 C5/2 \
  E5 G5 C6 G5 E5 G5 C6/2 D6 C6 B5 A5 G5 F5 E5/2 -- \
  C3/2 C3/2 F3/2 C3/2 F3/2 C3/2 G3/2 C3/2 G3/2 C3/2 F3/2 G3/2 G3/2 C3/2 F3/2 G3/2 \
  C3/2 C3/2 F3/2 C3/2 F3/2 C3/2 G3/2 C3/2 C3/2 E3/2 F3/2 G3/2 G3/2 F3/2 E3/2 C3/2
