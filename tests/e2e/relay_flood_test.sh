#!/usr/bin/env bash
# A bounded flood at the relay (10 000 datagrams a second for 10 s, from ten addresses and
# forty ports changing every second: short, long and 48-byte requests of every first byte
# mixed). The program lives through it, its window answers the probe during it, it asks its
# upstream server no more than its pace allows, its threads come back to what they were and
# its memory stays bounded, and a client asking afterwards,
# once the relay has taken the flood's datagrams from its socket, is answered within its own
# timeout. (scripts/bench/relay_flood.sh is the longer run, with timings;
# scripts/bench/relay_after_flood.sh times the answer right after a flood.)
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/relay_lib.sh"

seconds=10
# Headroom over the start: a few synchronisation workers may still be ending, and memory may
# grow by the log's lines, but not by what the flood brought.
thread_headroom=4
memory_headroom_kb=$((32 * 1024))

require_free_port_123
relay_peer_up
upstream_up
relay_program_up

answers=$(peer_ntp ask "$RELAY" --from "$(peer_addresses 1)") || fail "no answer before the flood: $answers"
threads_before=$(program_threads)
memory_before=$(program_memory_kb)
echo "before the flood: VmRSS ${memory_before} kB, ${threads_before} threads"

requests_before_flood=$(upstream_requests)
flood_started=$(date +%s%N)
peer_ntp flood "$RELAY" --from "$(peer_addresses 10)" --rate 10000 --seconds "$seconds" \
  >"$RELAY_STATE/flood" &
flood=$!
on_exit "kill $flood 2>/dev/null || true"
# The window keeps answering during the flood (the bound only keeps a hang from stalling CI).
answered=0
while kill -0 "$flood" 2>/dev/null; do
  timeout 60 wine "$probe" text TForm1 "Tempiko！" 140 </dev/null >/dev/null 2>&1 \
    || fail "the window did not answer the probe during the flood"
  answered=$((answered + 1))
  sleep 1
done
wait "$flood" || fail "the flood generator failed"
flood_ended=$(date +%s%N)
cat "$RELAY_STATE/flood"
# Whatever the LAN sends, the server is asked no more than a burst of 4 and then once per 2 s
# (one more for an exchange earned right at either end of the flood).
flood_requests=$(($(upstream_requests) - requests_before_flood))
allowed=$((4 + (flood_ended - flood_started) / 2000000000 + 1))
echo "upstream requests during the flood: $flood_requests (at most $allowed allowed)"
((flood_requests <= allowed)) || fail "the flood made the relay ask its server $flood_requests times"
echo "the window answered the probe $answered times during the flood"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program did not survive the flood"

# Until then the socket's buffer may still be full of the flood, and the system would drop the
# request before the program could see it.
wait_port_123_taken_in 30 \
  || fail "the relay left $(port_123_waiting_bytes) bytes of the flood in its socket for 30 s"
requests_before=$(upstream_requests)
answer=$(tempiko_peer timeout 30 ntpdig -t 5 "$TEMPIKO_PEER_LOCAL" 2>&1) \
  || fail "ntpdig got no answer after the flood: $answer
(upstream requests meanwhile: $(($(upstream_requests) - requests_before)); the log ends with:
$(probe text TForm1 "Tempiko！" 151 | tail -8))"
echo "after the flood, ntpdig: $answer"
# The workers of the flood's runs end on their own; wait for them (a bounded wait).
for _ in $(seq 1 100); do
  (($(program_threads) <= threads_before + thread_headroom)) && break
  sleep 0.1
done
threads_after=$(program_threads)
memory_after=$(program_memory_kb)
echo "after the flood: VmRSS ${memory_after} kB, ${threads_after} threads"
((threads_after <= threads_before + thread_headroom)) \
  || fail "threads grew from $threads_before to $threads_after"
((memory_after <= memory_before + memory_headroom_kb)) \
  || fail "memory grew from $memory_before kB to $memory_after kB"
probe close TForm1 "Tempiko！"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: the relay lived through the flood and answers afterwards"
