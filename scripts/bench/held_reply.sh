#!/usr/bin/env bash
# The round trip the real tempiko.exe logs against a server behind a slow link: RUNS clicks on
# 接続 (default 100), each request answered 0.3 s after it arrived by tests/harness/ntp_peer.py
# (serve --hold 0.3, on 127.0.0.1:123 in a network namespace of its own), whose Receive and
# Transmit Timestamps are both taken as the answer leaves, so that the true round trip is the
# hold the server really applied plus two passes over loopback. A send instant T1 read late, or
# an arrival instant T4 read early, shows as a logged "往復遅延時間:" below the server's hold.
# Prints the logged round trips' minimum, median and maximum, the server's holds likewise, how
# many runs logged less than the server held, and the median of logged minus held.
# With LOAD=1 both cores are kept busy beside it (bounded; stops by itself).
# Usage: held_reply.sh [RUNS]   (nothing is set: the tolerance is 10 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-100}
cd "$root"
source scripts/lib/bench.sh
tempiko_bench_build tempiko probe

measure() {
  set -euo pipefail
  source "$root/scripts/lib/bench.sh"
  tempiko_bench_wine
  python3 "$root/tests/harness/ntp_peer.py" serve 127.0.0.1:123 --hold 0.3 >"$state/server" &
  local server=$!
  on_exit "kill $server 2>/dev/null || true"
  local i
  for i in $(seq 1 50); do grep -q serving "$state/server" 2>/dev/null && break; sleep 0.1; done
  tempiko_bench_load

  make_sandbox "[Option]" "HoseiGosa=10000" "Server=0" "[Server]" "127.0.0.1="
  start_program "$SANDBOX/tempiko.exe"
  probe wait TForm1 "Tempiko！" 30 >/dev/null
  tempiko_bench_connect_runs "$runs" | grep -oP '^往復遅延時間:\K.*' >"$state/logged"
  probe close TForm1 "Tempiko！"
  wait_program_exit 30

  python3 - "$state/logged" "$state/server" <<'PY'
import statistics, sys

def ms_of_duration(text):  # hh:mm:ss.zzz
    h, m, s = text.split(":")
    return (int(h) * 3600 + int(m) * 60 + float(s)) * 1000

logged = [ms_of_duration(l.strip()) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
held = [float(l.split("hold_ms=")[1]) for l in open(sys.argv[2]) if "hold_ms=" in l]
if not logged or len(logged) != len(held):
    sys.exit(f"{len(logged)} round trips logged, {len(held)} answers served")
def summary(values):
    return f"min {min(values):.3f}  median {statistics.median(values):.3f}  max {max(values):.3f} ms"
print(f"runs: {len(logged)}")
print(f"logged 往復遅延時間: {summary(logged)}")
print(f"server's hold:      {summary(held)}")
# The log shows whole milliseconds: a round trip is short only if it logs below the hold's own
# whole-millisecond rounding.
short = sum(1 for l, h in zip(logged, held) if l < round(h))
print(f"logged below the server's hold: {short} of {len(logged)}")
print(f"median of logged - held: {statistics.median(l - h for l, h in zip(logged, held)):+.3f} ms")
PY
}

tempiko_bench_isolated measure runs=$runs LOAD=${LOAD:-}
