#!/bin/sh
# Two runs of scripts/web-deps for the same key take turns: while the first
# builds, the second waits (and says so) instead of clearing the first's
# half-built prefix, and once the first has made the prefix complete the
# second finds it so and builds nothing.
#
# Stand-ins on the PATH: an emcc that only tells its version, an apt-cache
# whose source index holds the first run inside its build until the test lets
# it go (through a FIFO), and an apt-get that downloads nothing (so a run that
# gets as far as fetching fails at once).
#
#   tests/scripts/web_deps_lock_test.sh ROOT
set -eu
root=$1
work=$(mktemp -d)
a=""
b=""
cleanup() {
  for p in $a $b; do kill "$p" 2>/dev/null || true; done
  # A stand-in still held reads the FIFO's end and goes.
  [ -p "$work/release" ] && exec 3<>"$work/release" && exec 3>&-
  for p in $a $b; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
cat >"$work/bin/emcc" <<'STUB'
#!/bin/sh
echo "emcc (stand-in) 3.1.6"
STUB
cat >"$work/bin/apt-cache" <<STUB
#!/bin/sh
echo "inside \$\$" >>"$work/builds"
read -r go <"$work/release"
echo "Version: 1"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
[ "$2" = "--help" ] && exit 0
exit 1
STUB
chmod +x "$work/bin/"*
mkfifo "$work/release"
: >"$work/builds"
cache=$work/cache
runs=$cache/sprigwells/web-deps

fail() {
  echo "FAIL: $*"
  for f in a b; do [ -f "$work/$f.out" ] && sed "s/^/  $f | /" "$work/$f.out"; done
  exit 1
}
# Waits (at most 30 s) until the shell condition holds.
wait_for() {
  i=0
  until eval "$1"; do
    i=$((i + 1))
    [ "$i" -lt 600 ] || fail "no $2 within 30 s"
    sleep 0.05
  done
}
run() {
  XDG_CACHE_HOME=$cache PATH="$work/bin:$PATH" exec "$root/scripts/web-deps" -j1 >"$work/$1.out" 2>&1
}

run a &
a=$!
wait_for '[ "$(grep -c inside "$work/builds")" -eq 1 ]' "first run inside its build"
lock=$(ls "$runs"/*.lock 2>/dev/null) || fail "the first run holds no lock of its key"
key=$(basename "$lock" .lock)

run b &
b=$!
wait_for 'grep -q "waiting for it" "$work/b.out" || [ "$(grep -c inside "$work/builds")" -ge 2 ]' \
  "second run waiting for the first"
[ "$(grep -c inside "$work/builds")" -eq 1 ] || fail "the second run began building beside the first"

# The first run's prefix becomes complete (as its build would leave it), and
# the first run ends.
mkdir -p "$runs/$key"
touch "$runs/$key/.complete"
echo go >"$work/release"
status=0
wait "$a" || status=$?
a=""
[ "$status" -ne 0 ] || fail "the first run, whose downloads the stand-in refuses, ended with 0"

wait_for '! kill -0 "$b" 2>/dev/null || [ "$(grep -c inside "$work/builds")" -ge 2 ]' "end of the second run"
[ "$(grep -c inside "$work/builds")" -eq 1 ] || fail "the second run built again after waiting"
status=0
wait "$b" || status=$?
b=""
[ "$status" -eq 0 ] || fail "the second run ended with $status"
grep -q "^web-deps: current$" "$work/b.out" || fail "the second run did not find the prefix complete"
[ "$(tail -1 "$work/b.out")" = "$runs/$key" ] || fail "the second run's last line is not the prefix"
[ "$(readlink "$runs/current")" = "$key" ] || fail "current does not point at $key"
[ -f "$runs/$key/.complete" ] || fail "the complete prefix went"
