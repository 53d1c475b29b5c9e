#!/bin/sh
# A mistyped argument stops a script with status 2 and one line naming it,
# before anything is built; the right ones reach the build. cmake on the PATH
# here ends with 99, so reaching the build is status 99 and builds nothing
# (and a clang++ that does nothing stands in for the compiler it looks for).
#
#   tests/scripts/arguments_test.sh ROOT
set -eu
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexit 99\n' >"$work/cmake"
chmod +x "$work/cmake"
printf '#!/bin/sh\nexit 0\n' >"$work/clang++"
chmod +x "$work/clang++"
failures=0
# script, then the arguments that must be refused
while read -r name args; do
  status=0
  # shellcheck disable=SC2086
  PATH="$work:$PATH" "$root/scripts/$name" $args >/dev/null 2>"$work/err" || status=$?
  if [ "$status" -ne 2 ] || ! grep -q "unknown argument" "$work/err"; then
    echo "FAIL: scripts/$name $args: status $status, stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done <<'CASES'
fuzz --job 4
fuzz --bogus
fuzz 30 -only parse_definition
soak --loads 20
cluster --process 3
CASES
while read -r name args; do
  status=0
  # shellcheck disable=SC2086
  PATH="$work:$PATH" "$root/scripts/$name" $args >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 99 ]; then
    echo "FAIL: scripts/$name $args: refused (status $status) instead of reaching the build"
    failures=$((failures + 1))
  fi
done <<'CASES'
fuzz
fuzz 30
fuzz 30 --jobs 2 --only parse_definition
CASES
[ "$failures" -eq 0 ]
