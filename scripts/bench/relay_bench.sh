#!/usr/bin/env bash
# The relay of the real program under Wine, its upstream chronyd -x in a peer namespace and
# its clients there too (scripts/lib/netns.sh), side by side in one run:
#   (b) the round trip one client sees: COUNT requests (default 50) straight to chronyd and
#       COUNT through the relay, interleaved (direct, relay, a pause): median and max of each,
#       the delay the relay adds (median) and the ratio;
#   (c) the offsets real clients report (the true offset is 0: every clock here is one clock):
#       ntpdig and chronyd -Q, CLIENTS answers (default 20) each straight to chronyd and
#       through the relay (asking again for a missing answer, up to twice CLIENTS asks),
#       interleaved the same way: median and largest |offset|, how many asked and were
#       answered, and the requests the upstream server counted for them;
#   (a) clients answered per upstream request: N clients ask at once (N = 1, 3, 10, 100, 300),
#       the server's request count (chronyc serverstats) before and after, and what the kernel
#       dropped as the relay's socket buffer was full.
# The relay is polite to its upstream server (a burst of 4 exchanges, then one per 2 s), so
# (b) and (c) leave RELAY_GAP (2.1 s) between their relay requests, which every relay answers,
# paced or not; (a) comes last, each row from a refilled burst.
# The build measured is build/mingw, or the MinGW build folder TEMPIKO_BUILD names (another
# checkout's). Nothing sets the clock: chronyd runs with -x, its clients with -Q, the rest
# only ask. Takes about 5 minutes.
# Usage: [TEMPIKO_BUILD=DIR] relay_bench.sh [COUNT] [CLIENTS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
count=${1:-50}
clients=${2:-20}
cd "$root"
source scripts/lib/bench.sh
tempiko_bench_build tempiko probe

measure() {
  set -euo pipefail
  source "$root/scripts/lib/bench.sh"
  tempiko_bench_describe_build
  local started=$SECONDS
  tempiko_bench_relay_world
  relay_program_up
  relay_paced
  peer_ntp ask "$RELAY" --from "$(peer_addresses 1)" >/dev/null  # the first run warms up
  local relay_address=$TEMPIKO_PEER_LOCAL client_address=${TEMPIKO_PEER_EXTRA[0]}

  echo "(b) round trip seen by one client, ms: $count requests each way, interleaved," \
    "relay requests ${RELAY_GAP} s apart"
  local exchanges lines
  exchanges=$(upstream_requests_from "$relay_address")
  sleep "$RELAY_GAP"
  lines=$(peer_ntp rtt-paced "$UPSTREAM:123" "$RELAY" --from "$client_address" \
    --count "$count" --gap "$RELAY_GAP" | grep -E '^(direct|relay) asked=' || true)
  RELAY_LAST_NS=$(date +%s%N)
  exchanges=$(($(upstream_requests_from "$relay_address") - exchanges))
  awk -v x="$exchanges" '
    { for (f = 2; f <= NF; f++) { split($f, kv, "="); v[$1, kv[1]] = kv[2] } }
    END {
      printf "  %-7s %5s %8s %7s %9s %9s\n", "path", "asked", "answered", "foreign", "median", "max"
      for (i = 1; i <= 2; i++) {
        p = (i == 1) ? "direct" : "relay"
        printf "  %-7s %5d %8d %7d %9.3f %9.3f\n", p, v[p, "asked"], v[p, "answered"],
               v[p, "foreign"], v[p, "median_ms"], v[p, "max_ms"]
      }
      d = v["direct", "median_ms"]; r = v["relay", "median_ms"]
      printf "  relay - direct (median): %+.3f ms   relay / direct (median): %.1f\n", r - d,
             (d > 0) ? r / d : 0
      printf "  upstream exchanges the relay made: %d for %d answered\n", x, v["relay", "answered"]
    }' <<<"$lines"

  echo "(c) offsets real clients report, ms (true offset 0: one clock; positive: the server" \
    "ahead), $clients each way, interleaved, relay requests ${RELAY_GAP} s apart"
  printf "  %-8s %-7s %5s %8s %9s %9s %9s\n" client path asked answered median "max|off|" \
    "upstream"
  local client path address offset direct_before relay_before
  local -A asked answered
  for client in ntpdig chronyd; do
    : >"$state/direct" && : >"$state/relay"
    asked=([direct]=0 [relay]=0) && answered=([direct]=0 [relay]=0)
    direct_before=$(upstream_requests_from "$UPSTREAM")
    relay_before=$(upstream_requests_from "$relay_address")
    # Until each path has its answers; a path that keeps failing stops at twice as many asks.
    while ((answered[direct] < clients && asked[direct] < 2 * clients)) ||
      ((answered[relay] < clients && asked[relay] < 2 * clients)); do
      for path in direct relay; do
        ((answered[$path] < clients && asked[$path] < 2 * clients)) || continue
        address=$UPSTREAM
        if [ "$path" = relay ]; then
          relay_paced
          address=$relay_address
        fi
        asked[$path]=$((asked[$path] + 1))
        if [ "$client" = ntpdig ]; then
          offset=$(ntpdig_offset_ms "$address") || continue
        else
          offset=$(chronyd_offset_ms "$address" "$state/chronyd-client") || continue
        fi
        answered[$path]=$((answered[$path] + 1))
        echo "$offset" >>"$state/$path"
      done
    done
    # These clients send from the peer's first address (the upstream server's own, which
    # sends chronyd nothing else): what it counts from there they sent it directly; from the
    # program's address, the relay's upstream exchanges.
    offset_row "$client" direct "${asked[direct]}" "$state/direct" \
      $(($(upstream_requests_from "$UPSTREAM") - direct_before))
    offset_row "$client" relay "${asked[relay]}" "$state/relay" \
      $(($(upstream_requests_from "$relay_address") - relay_before))
  done
  echo "  (upstream: requests chronyd counted, from the client itself when direct, from the" \
    "relay's exchanges through the relay)"

  echo "(a) clients asking at once: answered (with their own originate timestamp) per upstream" \
    "request; beyond a burst of 4 the relay's upstream requests are paced (one per 2 s), so" \
    "each row starts after ${RELAY_REFILL} s of refill"
  local n before dropped answers answered requests
  for n in 1 3 10 100 300; do
    sleep "$RELAY_REFILL"
    before=$(upstream_requests)
    dropped=$(receive_buffer_drops)
    answers=$(peer_ntp ask "$RELAY" --from "$(peer_addresses "$n")" --timeout 8 || true)
    answered=$(grep -c '^answered .* originate=own ' <<<"$answers" || true)
    requests=$(($(upstream_requests) - before))
    dropped=$(($(receive_buffer_drops) - dropped))
    awk -v n="$n" -v a="$answered" -v r="$requests" -v d="$dropped" 'BEGIN {
      per = (r > 0) ? sprintf("%.1f", a / r) : "-"
      lost = (d > 0) ? sprintf(" (%d dropped by the full socket buffer)", d) : ""
      printf "  %3d clients: %3d answered, %d upstream request(s), %s answered per request%s\n",
             n, a, r, per, lost }'
  done

  probe close TForm1 "Tempiko！"
  wait_program_exit 30
  echo "the bench took $((SECONDS - started)) s"
}

tempiko_bench_isolated measure count="$count" clients="$clients"
