#!/usr/bin/env bash
# How long a LAN client that asks right after a flood waits for the relay's answer: ROUNDS
# (default 10) bounded floods of SECONDS (default 10) at RATE datagrams a second (default
# 10 000) at the relay of one running program, each followed by one client's request (first
# byte 0xE3, as ntpdig sends) GAP seconds (default 0) after the flood's last datagram, answered
# or given up after 30 s. Prints per round: the gap, the client's wait, when the relay's socket
# had taken in the flood (its receive queue empty, sampled every 10 ms), the upstream requests
# and the log's length; then the waits sorted. A request that meets the socket still full of
# the flood is dropped by the system and stays unanswered. LOAD=1 keeps both cores busy beside
# it (two busy loops, each ending by itself after 15 minutes). Nothing sets the clock.
# Usage: [GAP=S] [LOAD=1] relay_after_flood.sh [ROUNDS] [SECONDS] [RATE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=${1:-10}
seconds=${2:-10}
rate=${3:-10000}
cd "$root"
source scripts/lib/bench.sh
tempiko_bench_build tempiko probe

measure() {
  set -euo pipefail
  source "$root/scripts/lib/bench.sh"
  tempiko_bench_relay_world
  relay_program_up
  tempiko_bench_load
  peer_ntp ask "$RELAY" --from "$(peer_addresses 1)" >/dev/null
  local round line wait_ms requests_before sampler last drained
  : >"$state/waits"
  for ((round = 1; round <= rounds; round++)); do
    requests_before=$(upstream_requests)
    # The relay socket's bytes waiting, from a second before the flood's end to 4 s after.
    (sleep $((seconds - 1))
     end=$(($(date +%s) + 5))
     while (($(date +%s) < end)); do
       echo "$(date +%s%N) $(ss -Hmuan 'sport = :123' | grep -oP 'skmem:\(r\K[0-9]+')"
       sleep 0.01
     done) >"$state/queue" &
    sampler=$!
    line=$(peer_ntp flood "$RELAY" --from "$(peer_addresses 10)" --rate "$rate" \
      --seconds "$seconds" --then-ask "$UPSTREAM" --timeout 30 --ask-gap "${GAP:-0}" |
      grep '^then ' || true)
    wait "$sampler"
    wait_ms=$(grep -oP 'rtt_ms=\K[0-9.]+' <<<"$line" || echo unanswered)
    echo "$wait_ms" >>"$state/waits"
    last=$(grep -oP 'last_sent_ns=\K[0-9]+' <<<"$line" || echo 0)
    drained=$(awk -v last="$last" '$1 > last && $2 == 0 { printf "%.0f", ($1 - last) / 1e6; exit }' \
      "$state/queue")
    echo "round $round: gap $(grep -oP 'gap_ms=\K[0-9.]+' <<<"$line") ms, answered after" \
      "$wait_ms ms; socket empty ${drained:-?} ms after the flood;" \
      "upstream requests $(($(upstream_requests) - requests_before));" \
      "log lines $(probe text TForm1 "Tempiko！" 151 | wc -l)"
  done
  sort -g "$state/waits" | tr '\n' ' ' | sed 's/^/waits (ms, sorted): /; s/$/\n/'
  kill -0 "$PROGRAM_PID" 2>/dev/null || echo "THE PROGRAM ENDED"
  probe close TForm1 "Tempiko！"
  wait_program_exit 30
}

tempiko_bench_isolated measure rounds=$rounds seconds=$seconds rate=$rate LOAD=${LOAD:-} \
  GAP=${GAP:-}
