#!/usr/bin/env bash
# Floods the relay of the real program under Wine: RATE datagrams a second (default 10 000) for
# SECONDS (default 30) at its port 123, from ten addresses of a peer namespace and forty ports
# changing every second, short (1-47 bytes), long (49-1500 bytes) and 48-byte requests (0x23,
# 0xE3, 0x1B, 0xDB) mixed. The generator stops by itself (never more than RATE*SECONDS
# datagrams, never past SECONDS+2 s). Prints:
#   - the program's VmRSS and thread count before, at their highest during and after the flood;
#   - the upstream server's request count (chronyc serverstats) before and after the flood and
#     their difference: how polite the relay stays to its upstream server (it may start a
#     burst of 4 exchanges, then one per 2 s);
#   - how long the window took to answer the probe before, during and right after the flood:
#     a window thread that holds a backlog of the flood answers late after its end;
#   - how long a client asking right after the flood's last datagram waits for its answer (the
#     goal: within 1 s); unanswered in 1 s, it asks once more 2.5 s later, as a paced relay may
#     have spent its burst on the flood;
#   - whether ntpdig asking 5 s later is answered.
# The relay's upstream is chronyd -x in the peer; nothing sets the clock. The build measured is
# build/mingw, or the MinGW build folder TEMPIKO_BUILD names (another checkout's).
# Usage: [TEMPIKO_BUILD=DIR] relay_flood.sh [SECONDS] [RATE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-30}
rate=${2:-10000}
cd "$root"
source scripts/lib/bench.sh
tempiko_bench_build tempiko probe

measure() {
  set -euo pipefail
  source "$root/scripts/lib/bench.sh"
  tempiko_bench_describe_build
  tempiko_bench_relay_world
  relay_program_up

  peer_ntp ask "$RELAY" --from "$(peer_addresses 1)" >/dev/null
  local threads_before memory_before requests_before requests_after
  threads_before=$(program_threads)
  memory_before=$(program_memory_kb)
  echo "before: VmRSS ${memory_before} kB, ${threads_before} threads"

  # The probe's own time, without a flood, to compare with.
  local quiet=()
  for _ in 1 2 3 4 5; do quiet+=("$(window_answer_ms)"); done
  echo "probe answered without a flood in (ms): ${quiet[*]}"

  # A full burst for the client after the flood, should the flood not spend it.
  sleep "$RELAY_REFILL"
  requests_before=$(upstream_requests)
  local done_file=$state/flood-done
  peer_ntp flood "$RELAY" --from "$(peer_addresses 10)" --rate "$rate" --seconds "$seconds" \
    --then-ask "$UPSTREAM" --timeout 1 --done-file "$done_file" >"$state/flood" &
  local flood=$! threads_peak=$threads_before memory_peak=$memory_before
  on_exit "kill $flood 2>/dev/null || true"
  # Right after the flood's last datagram, the window's answer is timed on its own: the loop
  # below may be inside a probe call of its own then.
  (for ((i = 0; i < (seconds + 10) * 100; i++)); do
     [ -f "$done_file" ] && break
     sleep 0.01
   done
   [ -f "$done_file" ] && window_answer_ms >"$state/probe-after-ms") &
  local after_prober=$!
  on_exit "kill $after_prober 2>/dev/null || true"
  : >"$state/probe-ms"
  while kill -0 "$flood" 2>/dev/null && [ ! -f "$done_file" ]; do
    window_answer_ms >>"$state/probe-ms"
    threads_peak=$(($(program_threads) > threads_peak ? $(program_threads) : threads_peak))
    memory_peak=$(($(program_memory_kb) > memory_peak ? $(program_memory_kb) : memory_peak))
    # A second between probes, cut short by the flood's end.
    for _ in $(seq 1 20); do [ -f "$done_file" ] && break; sleep 0.05; done
  done
  wait "$after_prober" || true
  # (The flood exits 1 when the client after it went unanswered: told below.)
  wait "$flood" || true
  grep '^flood ' "$state/flood"
  kill -0 "$PROGRAM_PID" 2>/dev/null && echo "the program is still running" \
    || echo "THE PROGRAM ENDED during the flood"
  sort -n "$state/probe-ms" | awk '{ v[NR] = $1; s = s " " $1 }
    END { printf "probe answered during the flood in (ms, sorted):%s\nprobe during the flood: median %d ms, max %d ms\n", s, v[int((NR + 1) / 2)], v[NR] }'
  echo "probe right after the flood's last datagram: $(cat "$state/probe-after-ms" 2>/dev/null \
    || echo '?') ms (without a flood: ${quiet[*]} ms)"
  echo "highest during the flood: VmRSS ${memory_peak} kB, ${threads_peak} threads"

  client_after_flood "$(grep '^then ' "$state/flood" || true)"

  # Once the relay has taken in what the flood left in its socket, nothing more of the flood
  # can reach the upstream server.
  wait_port_123_taken_in 30 || echo "the relay's socket still held the flood 30 s later"
  requests_after=$(upstream_requests)
  echo "upstream requests: before ${requests_before}, after ${requests_after}, during the flood" \
    "and the client after it $((requests_after - requests_before)) (a relay paced to a burst" \
    "of 4, then one per 2 s: about $((4 + (seconds + 4) / 2)) at most)"

  sleep 5
  echo "after (5 s later): VmRSS $(program_memory_kb) kB, $(program_threads) threads," \
    "probe answered in $(window_answer_ms) ms"
  echo "ntpdig 5 s later: $(tempiko_peer timeout 30 ntpdig -t 5 "$TEMPIKO_PEER_LOCAL" 2>&1 || true)"
  probe close TForm1 "Tempiko！"
  wait_program_exit 30
}

tempiko_bench_isolated measure seconds="$seconds" rate="$rate"
