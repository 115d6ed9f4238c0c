#!/usr/bin/env bash
# Runs the Win32 and end-to-end tests many times in a row on a busy machine, to catch the ones
# that fail only now and then.
#
#   bash scripts/flake_hunt.sh [ROUNDS] [REGEX]
#
# ROUNDS (default 20) rounds of `ctest --preset mingw` as scripts/test.sh runs it: each round in
# a network namespace of its own with its own display and warm wineserver
# (scripts/lib/wine-tests.sh). REGEX (or FLAKE_FILTER) is ctest's -R, e.g.
# 'e2e_relay_flood|e2e_dial_up_watch'; tests the chosen ones need (the NTP server fixture) run
# with them. Beside the rounds, FLAKE_LOAD busy loops (default 2: both cores of this machine)
# run at normal priority; each ends by itself after FLAKE_LOAD_SECONDS (default: 15 minutes a
# round) even if this script is killed, and the script stops them when it ends. FLAKE_LOAD=0
# hunts on a quiet machine.
#
# A failing round does not stop the hunt. At the end a table gives each test's runs and
# failures; the output of every failed run is kept in the folder named at the start and the end
# (round-N/TEST.log; the whole round's ctest output in round-N/ctest.log, every test's output of
# that round in round-N/LastTest.log). Exits 0 only when no run failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
rounds=${1:-20}
filter=${2:-${FLAKE_FILTER:-}}
load_count=${FLAKE_LOAD:-2}
load_seconds=${FLAKE_LOAD_SECONDS:-$((rounds * 900))}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number" >&2; exit 2; }

hunt=$root/build/flake-hunt/$(date +%Y%m%d-%H%M%S)
mkdir -p "$hunt"
results=$hunt/results.tsv  # round, test, status (passed, failed, not run), seconds
: >"$results"
echo "== flake hunt: $rounds rounds${filter:+ of '$filter'}, $load_count busy loops beside them"
echo "== failed runs are kept in $hunt"

echo "== MinGW build"
[ -f build/mingw/CMakeCache.txt ] || cmake --preset mingw >/dev/null || exit 1
cmake --build --preset mingw -j 2 || exit 1

load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  load_pids=()
}
# Ctrl-C (or a TERM) stops the load at once, hands the Ctrl-C on to the round under way (which
# runs in a process group of its own, so that this script hears of it first) and ends the hunt
# once that round has ended, with the table of the rounds run so far.
interrupted=0
round_pid=""
interrupt() {
  interrupted=1
  stop_load
  [ -z "$round_pid" ] || kill -INT -- "-$round_pid" 2>/dev/null || true
}
trap stop_load EXIT
trap interrupt INT TERM
for ((i = 0; i < load_count; i++)); do
  # `timeout` ends the loop by itself should this script be killed without its trap.
  timeout "$load_seconds" bash -c 'while :; do :; done' &
  load_pids+=($!)
done

# Reads a round's JUnit report: one line per test, "round test status seconds", and the output
# of each failed test into the round's folder (how it failed, from ctest's own summary).
read_round() {
  python3 - "$@" <<'PY'
import pathlib, re, sys, xml.etree.ElementTree as ET
report, round_number, folder, results = sys.argv[1:]
summary = pathlib.Path(folder, "ctest.log").read_text(errors="replace")
kinds = dict(re.findall(r"^\s*\d+ - (\S+) \((.+)\)$", summary, re.M))
try:
    cases = ET.parse(report).getroot().iter("testcase")
except (OSError, ET.ParseError) as error:
    print(f"   no report of this round: {error}")
    sys.exit(0)
with open(results, "a") as out:
    for case in cases:
        name, status = case.get("name"), case.get("status")
        outcome = {"run": "passed", "fail": "failed"}.get(status, "not run")
        if case.find("failure") is not None:
            outcome = "failed"
        out.write(f"{round_number}\t{name}\t{outcome}\t{case.get('time', '')}\n")
        if outcome == "failed":
            path = pathlib.Path(folder) / f"{name}.log"
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(case.findtext("system-out") or "")
            print(f"   {kinds.get(name, 'Failed')}: {name}, its output in {path}")
PY
}

source scripts/lib/netns.sh
hunt_started=$(date +%s)
for ((round = 1; round <= rounds; round++)); do
  folder=$hunt/round-$round
  mkdir -p "$folder"
  started=$(date +%s)
  args=(--output-junit "$folder/junit.xml")
  [ -z "$filter" ] || args+=(-R "$filter")
  set -m  # the round's own process group
  tempiko_isolated bash scripts/lib/wine-tests.sh "${args[@]}" >"$folder/ctest.log" 2>&1 &
  round_pid=$!
  set +m
  # (A trapped signal ends a wait early; the round is waited for again.)
  wait "$round_pid"
  status=$?
  while kill -0 "$round_pid" 2>/dev/null; do
    wait "$round_pid"
    status=$?
  done
  round_pid=""
  echo "== round $round of $rounds: ctest exit $status, $(($(date +%s) - started)) s" \
       "($(grep -m1 'tests passed' "$folder/ctest.log" || echo 'no summary'))"
  read_round "$folder/junit.xml" "$round" "$folder" "$results"
  # Only a failed round's files are worth keeping: with them every test's output of the round.
  if ((status == 0)); then
    rm -rf "$folder"
  else
    cp build/mingw/Testing/Temporary/LastTest.log "$folder/" 2>/dev/null || true
  fi
  if ((interrupted)); then
    # An interrupted round may leave its network namespace behind (named after this script).
    ip netns list 2>/dev/null | awk -v mine="tempiko-$$-" 'index($1, mine) == 1 { print $1 }' |
      while read -r ns; do ip netns del "$ns" 2>/dev/null || true; done
    echo "== interrupted: the hunt ends after $round rounds"
    rounds=$round
    break
  fi
done
stop_load

echo "== flake hunt: $rounds rounds in $((($(date +%s) - hunt_started) / 60)) min," \
     "$load_count busy loops beside them${filter:+, tests matching '$filter'}"
awk -F'\t' '
  { runs[$2] += ($3 != "not run"); failed[$2] += ($3 == "failed")
    if ($3 == "failed") rounds[$2] = rounds[$2] " " $1
    if (!($2 in seen)) { seen[$2] = 1; order[n++] = $2 } }
  END {
    printf "%-36s %5s %8s  %s\n", "test", "runs", "failures", "failed in rounds"
    for (i = 0; i < n; i++) {
      t = order[i]
      printf "%-36s %5d %8d  %s\n", t, runs[t], failed[t], rounds[t]
      total += failed[t]
    }
    printf "%d failed runs in all\n", total
    exit total > 0
  }' "$results"
status=$?
echo "== the failed runs' output: $hunt"
((interrupted)) && exit 130
exit $status
