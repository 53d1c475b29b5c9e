#!/bin/sh
# Holds the game to its floors (docs/architecture.md, "The game's floors"): a
# file in game/ includes from its own folder, from a folder of a lower floor,
# or from a folder of its own floor listed above its own in the floor map;
# the folders of the screens floor never include each other; nothing in game/
# includes the program (the wiring floor above them all); every folder of
# game/ is in the map; no chain of includes comes back to where it started.
#
#   tests/game/check_floors.sh [ROOT]     (ROOT: the checkout, by default this script's)
#
# Prints one line a broken rule and exits 1 when there is any.
set -eu
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

{
  echo "@map"
  sed -n '/<!-- floor map/,/^$/p' docs/architecture.md
  echo "@dirs"
  find game -mindepth 1 -maxdepth 1 -type d | sort
  echo "@includes"
  find game -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
    xargs grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(game|program)/' || true
} | awk '
function fail(message) { print message; failures++ }
function folderOf(path,   parts) { split(path, parts, "/"); return parts[2] }
function visit(file, trail,   n, targets, i, next_) {
  state[file] = 1
  n = split(edges[file], targets, " ")
  for (i = 1; i <= n; i++) {
    next_ = targets[i]
    if (state[next_] == 1) fail("a circle of includes: " trail " -> " next_)
    else if (!state[next_]) visit(next_, trail " -> " next_)
  }
  state[file] = 2
}
/^@/ { mode = $0; next }
mode == "@map" && /^\|[[:space:]]*[0-9]/ {
  split($0, cells, "|")
  floorCell = cells[2]
  gsub(/^[[:space:]]+|[[:space:]]+$/, "", floorCell)
  if (!match(cells[3], /game\/[a-z0-9_]+\//)) next
  folder = substr(cells[3], RSTART + 5, RLENGTH - 6)
  split(floorCell, words, " ")
  floorOf[folder] = words[1] + 0
  floorName[folder] = words[2]
  order[folder] = ++listed
  next
}
mode == "@dirs" {
  folder = folderOf($0)
  present[folder] = 1
  if (!(folder in floorOf)) fail("game/" folder "/ is in no floor of the floor map")
  next
}
mode == "@includes" {
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  rest = substr($0, colon + 1)
  line = substr(rest, 1, index(rest, ":") - 1)
  split($0, quoted, "\"")
  target = quoted[2]
  if (target ~ /^program\//) { fail(file ":" line ": includes " target ": the game includes the program"); next }
  edges[file] = edges[file] " " target
  from = folderOf(file)
  to = folderOf(target)
  if (from == to || !(from in floorOf)) next
  where = file ":" line ": includes " target ": "
  if (!(to in floorOf)) fail(where "game/" to "/ is in no floor of the floor map")
  else if (floorOf[to] > floorOf[from])
    fail(where "floor " floorOf[from] " (" from ") includes from floor " floorOf[to] " (" to ") above it")
  else if (floorOf[to] == floorOf[from] && floorName[from] == "screens")
    fail(where "a screen (" from ") includes another screen (" to ")")
  else if (floorOf[to] == floorOf[from] && order[to] > order[from])
    fail(where to " is listed after " from " on their floor")
  next
}
END {
  if (listed == 0) fail("docs/architecture.md holds no floor map")
  for (folder in floorOf) if (!(folder in present)) fail("the floor map lists game/" folder "/, which does not exist")
  for (file in edges) if (!state[file]) visit(file, file)
  exit failures > 0
}'
