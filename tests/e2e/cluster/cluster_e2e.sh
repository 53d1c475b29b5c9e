#!/usr/bin/env bash
# The start-up and grown-ups runs once against the production layout on this
# machine (scripts/cluster: nginx, two server processes, PostgreSQL): a first
# start that wins a puzzle as a guest, device A registering through the gate and
# winning, device B logging into that account (a wrong password first) and getting
# its stars. Then the cluster's database must hold what the game sent, no password
# may show in any file, and stopping the cluster must leave none of its processes.
#
#   cluster_e2e.sh PROGRAM BUILD_DIR SOURCE_DIR WORK_DIR
set -Eeuo pipefail
program=$1 build=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost

fail() { echo "cluster e2e: $*" >&2; exit 1; }
trap 'echo "cluster e2e: line $LINENO ($BASH_COMMAND) failed" >&2' ERR

"$source/scripts/cluster" --processes 2 --build "$build" --dir "$work/cluster" >"$work/cluster.out" 2>"$work/cluster.err" &
cluster=$!
stop_cluster() {
  kill -TERM "$cluster" 2>/dev/null || true
  wait "$cluster" 2>/dev/null || true
}
trap stop_cluster EXIT
config=""
for _ in $(seq 600); do
  config=$(sed -n 's/^cluster: game configuration at //p' "$work/cluster.out")
  [[ -n $config ]] && break
  kill -0 "$cluster" 2>/dev/null || { cat "$work/cluster.err" >&2; fail "the cluster did not start"; }
  sleep 0.1
done
[[ -n $config ]] || fail "the cluster did not start in time"
[[ $(wc -l <"$work/cluster.out") -eq 1 ]] || fail "the cluster printed more than its one line"

play() {  # NAME DATA SCRIPT [GAME OPTIONS]
  local name=$1 data=$2 script=$3
  shift 3
  (cd "$work" && "$program" --headless --data-dir "$data" --config "$config" --script "$script" "$@" \
     >"$work/$name.stdout" 2>"$work/$name.stderr") ||
    { cat "$work/$name.stderr" >&2; fail "$name ended with $?"; }
}
play start "$work/device-start" "$source/tests/e2e/cluster/cluster_start.script"
play register_a "$work/device-a" "$source/tests/e2e/grownups/register_a.script" --scene _Scenes/SplashScreen
play login_b "$work/device-b" "$source/tests/e2e/grownups/login_b.script" --scene _Scenes/SplashScreen

# What the database holds.
pg_port=$(sed -n 's/^port = //p' "$work/cluster/postgres/postgresql.conf" | tail -1)
query() {
  PGPASSFILE="$work/cluster/run/pgpass" psql -h 127.0.0.1 -p "$pg_port" -U sprigwells -d sprigwells -At -c "$1"
}
[[ $(query "SELECT count(*) FROM accounts WHERE email = 'parent@example.com' AND registered <> 0") == 1 ]] ||
  fail "the registration did not reach the database"
[[ $(query "SELECT s.value FROM scores s JOIN accounts a ON a.uid = s.uid
            WHERE a.email = 'parent@example.com' AND s.playable_id = 1") == 3 ]] ||
  fail "the registered account's three stars are not in the database"
[[ $(query "SELECT count(*) FROM scores s JOIN accounts a ON a.uid = s.uid
            WHERE a.email IS DISTINCT FROM 'parent@example.com' AND s.playable_id = 1 AND s.value = 3") -ge 1 ]] ||
  fail "the first start's guest stars are not in the database"
# The processes answered the game between them (nginx spread the requests).
for i in 1 2; do
  [[ -s $work/cluster/logs/server-$i.log ]] || fail "server process $i answered nothing"
done
# No password anywhere: logs, the devices' folders, the cluster's folder.
if grep -rlI -e garden-path7 -e wrong-path1 "$work" --exclude='*.script' 2>/dev/null | grep -v '/postgres/' | head -1 | grep -q .; then
  fail "a password shows in $(grep -rlI -e garden-path7 -e wrong-path1 "$work" | grep -v '/postgres/' | head -1)"
fi

# The edge refuses what the server alone refuses: ambiguous framing and bodies over 64 KiB,
# chunked too (nginx answers itself; no process sees these requests).
edge_port=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['PROD_AWS_S3'].split(':')[2].strip('/'))" "$config")
exchange() {  # BYTES -> the status of the answer
  local line="" attempt
  trap '' PIPE  # a write to a connection the edge closed fails instead of ending the shell
  # A refusal may end the connection while the rest is still being written; and an answer
  # cut by the reset that follows is asked for again.
  for attempt in 1 2 3; do
    exec 3<>"/dev/tcp/127.0.0.1/$edge_port" || continue
    printf '%b' "$1" >&3 2>/dev/null || true
    IFS= read -r -t 5 line <&3 || true
    exec 3>&-
    [[ -n $line ]] && break
  done
  echo "$line" | cut -d' ' -f2
}
post='POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\n'
refused() {  # STATUS BYTES WHAT
  local got
  got=$(exchange "$2")
  [[ $got == "$1" ]] || fail "$3: answered ${got:-nothing}, not $1"
}
refused 400 "${post}Content-Length: 2\r\nContent-Length: 40\r\n\r\n{}" "two lengths at the edge"
refused 400 "${post}Content-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n" \
  "a length with chunked at the edge"
refused 413 "${post}Content-Length: 70000\r\n\r\n" "a long body at the edge"
refused 413 "${post}Transfer-Encoding: chunked\r\n\r\n11170\r\n$(head -c 70000 /dev/zero | tr '\0' a)\r\n0\r\n\r\n" \
  "a long chunked body at the edge"
refused 201 "${post}Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n" "a well-formed chunked request at the edge"
# Bundles come from nginx itself; the API from the processes.
curl -fsS -D "$work/bundle.head" -o /dev/null "http://127.0.0.1:$edge_port/ios/puzzles/puzzle00001" ||
  fail "no bundle through the edge"
grep -qi '^Server: nginx' "$work/bundle.head" || fail "the bundle did not come from nginx"
grep -qi '^Content-Type: application/octet-stream' "$work/bundle.head" || fail "the bundle's type"

# Stopping it stops everything it started.
pids=$(cat "$work"/cluster/run/server-*.pid "$work/cluster/nginx/nginx.pid"; head -1 "$work/cluster/postgres/postmaster.pid")
stop_cluster
trap - EXIT
for pid in $pids; do
  # (A postmaster that ended may stay a zombie until whoever adopted it reaps it.)
  state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
  [[ -z $state || $state == Z* ]] || fail "process $pid of the cluster is still running after it stopped"
done
echo "cluster e2e: passed"
