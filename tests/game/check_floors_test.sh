#!/bin/sh
# check_floors.sh on small trees: a tree that keeps the rules passes, and each
# broken rule fails with its own line.
#
#   tests/game/check_floors_test.sh
set -eu
check="$(cd "$(dirname "$0")" && pwd)/check_floors.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree of four folders: base (1), kit and more (3, kit listed first), two screens (4).
tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/docs" "$work/t/game/base" "$work/t/game/kit" "$work/t/game/more" \
    "$work/t/game/alpha" "$work/t/game/beta"
  cat >"$work/t/docs/architecture.md" <<'EOF'
# Architecture

<!-- floor map: read by tests/game/check_floors.sh -->
| floor | folder | holds |
|---|---|---|
| 1 foundation | `game/base/` | the base |
| 3 furniture | `game/kit/` | a kit |
| 3 furniture | `game/more/` | more of it |
| 4 screens | `game/alpha/` | a screen |
| 4 screens | `game/beta/` | another |

After the table.
EOF
  printf '#pragma once\n' >"$work/t/game/base/Base.h"
  printf '#pragma once\n#include "game/base/Base.h"\n' >"$work/t/game/kit/Kit.h"
  printf '#include "game/kit/Kit.h"\n#include "game/base/Base.h"\n' >"$work/t/game/more/More.cpp"
  printf '#pragma once\n#include "game/more/More.h"\n' >"$work/t/game/alpha/Alpha.h"
  printf '#include "game/alpha/Alpha.h"\n#include "game/kit/Kit.h"\n' >"$work/t/game/alpha/Alpha.cpp"
  printf '#include "game/base/Base.h"\n' >"$work/t/game/beta/Beta.cpp"
}

# expect NAME STATUS TEXT: the check on the tree ends with STATUS and, when
# TEXT is not empty, says TEXT.
expect() {
  status=0
  out=$(sh "$check" "$work/t" 2>&1) || status=$?
  if [ "$status" != "$2" ]; then
    echo "FAIL $1: status $status, not $2: $out"
    failures=$((failures + 1))
  elif [ -n "$3" ] && ! printf '%s\n' "$out" | grep -qF "$3"; then
    echo "FAIL $1: no \"$3\" in: $out"
    failures=$((failures + 1))
  fi
}

tree
expect "a tree that keeps the rules" 0 ""

tree
printf '#include "game/kit/Kit.h"\n' >"$work/t/game/base/Base.cpp"
expect "an include from a higher floor" 1 \
  'game/base/Base.cpp:1: includes game/kit/Kit.h: floor 1 (base) includes from floor 3 (kit) above it'

tree
printf '#include "game/beta/Beta.h"\n' >>"$work/t/game/alpha/Alpha.cpp"
expect "a screen that includes another" 1 'a screen (alpha) includes another screen (beta)'

tree
printf '#pragma once\n#include "game/more/More.h"\n' >"$work/t/game/kit/Kit.h"
expect "a folder that includes one listed after it on its floor" 1 \
  'game/kit/Kit.h:2: includes game/more/More.h: more is listed after kit on their floor'

tree
printf '#include "program/GameWiring.h"\n' >>"$work/t/game/beta/Beta.cpp"
expect "an include of the program" 1 'game/beta/Beta.cpp:2: includes program/GameWiring.h: the game includes the program'

tree
mkdir "$work/t/game/stray"
printf '#include "game/base/Base.h"\n' >"$work/t/game/stray/Stray.cpp"
expect "a folder outside the map" 1 'game/stray/ is in no floor of the floor map'

tree
printf '#include "game/extra/Extra.h"\n' >>"$work/t/game/beta/Beta.cpp"
expect "an include of a folder outside the map" 1 'game/extra/ is in no floor of the floor map'

tree
rm -r "$work/t/game/beta"
expect "a listed folder that is gone" 1 'the floor map lists game/beta/, which does not exist'

tree
printf '#pragma once\n#include "game/kit/Two.h"\n' >"$work/t/game/kit/One.h"
printf '#pragma once\n#include "game/kit/One.h"\n' >"$work/t/game/kit/Two.h"
expect "a circle inside a folder" 1 'a circle of includes:'

tree
sed -i '/floor map/d' "$work/t/docs/architecture.md"
expect "no floor map" 1 'docs/architecture.md holds no floor map'

[ "$failures" -eq 0 ] && echo "check_floors: every rule holds and fails as it should"
exit $((failures > 0))
