#!/bin/sh
# A script's --help is its opening comment, every line of it and nothing of the
# code below it, and it exits 0 before doing anything.
#
#   tests/scripts/help_test.sh ROOT SCRIPT...
set -eu
root=$1
shift
failures=0
for name in "$@"; do
  script="$root/scripts/$name"
  # The opening comment: line 2 up to the first line that is not a comment.
  want=$(awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$script")
  if ! got=$("$script" --help); then
    echo "FAIL: scripts/$name --help exits with an error"
    failures=$((failures + 1))
  elif [ "$got" != "$want" ]; then
    echo "FAIL: scripts/$name --help is not its opening comment; it prints:"
    printf '%s\n' "$got" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
