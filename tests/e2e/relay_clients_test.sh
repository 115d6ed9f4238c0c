#!/usr/bin/env bash
# The relay answers standard NTP clients on another machine (a peer namespace) with the answer
# of its upstream server (chronyd -x in the peer): ntpdig (first byte 0xE3) and chrony as a
# client (0x23, -Q: it never sets the clock) each take the answer, and as every clock here is
# this machine's clock, the offset each reports lies within half the delay it measured: the
# server's timestamps fall within the client's own round trip, however busy the machine (a
# stale or misplaced answer does not). How close to zero it comes is a figure of the relay's
# speed, measured by scripts/bench/relay_bench.sh. Three clients asking at once are answered
# from one upstream request, with one log line for the forward. Ends with a picture of the log
# page.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/relay_lib.sh"

require_free_port_123
relay_peer_up
upstream_up
relay_program_up

# Each client prints "OFFSET BOUND" in ms: its offset, and the bound the answer's own timestamps
# set on it.

# ntpdig: "DATE TIME (ZONE) OFFSET +/- ERROR SERVER sSTRATUM LEAP", in seconds; its error is the
# root distance, at least half the delay it measured.
ntpdig_offset() {
  local answer
  answer=$(tempiko_peer timeout 30 ntpdig -t 5 "$TEMPIKO_PEER_LOCAL" 2>&1) || {
    echo "ntpdig: $answer" >&2
    return 1
  }
  echo "ntpdig: $answer" >&2
  awk '{ for (f = 1; f < NF; f++) if ($(f + 1) == "+/-") printf "%+.3f %.3f\n", $f * 1000, $(f + 2) * 1000 }' \
    <<<"$answer"
}

# chrony as a client: one sample, logged with its offset and delay, then it ends (-t bounds it).
chronyd_offset() {
  local client=$RELAY_STATE/chrony-client
  rm -rf "$client" && mkdir -p "$client"
  tempiko_peer chronyd -Q -t 30 -u root -l "$client/log" \
    "server $TEMPIKO_PEER_LOCAL iburst maxsamples 1" "pidfile $client/pid" \
    "driftfile $client/drift" "cmdport 0" "bindcmdaddress /" "logdir $client" \
    "log measurements" </dev/null || true
  # Offset and peer delay, in seconds, are the 12th and 13th fields of a measurement.
  awk '$3 ~ /^[0-9.]+$/ && NF >= 13 { printf "%+.3f %.3f\n", $12 * 1000, $13 * 500; found = 1 }
       END { exit !found }' "$client/measurements.log" 2>/dev/null || {
    cat "$client/log" >&2
    return 1
  }
}

# One answer, and its offset within its bound (0.1 ms allowed for reading the clocks).
answer_within_its_round_trip() {
  local name=$1 result offset bound
  result=$("$name") || fail "$name got no answer through the relay"
  read -r offset bound <<<"$result"
  echo "$name: offset $offset ms, within ±$bound ms"
  awk -v o="$offset" -v b="$bound" 'BEGIN { if (o < 0) o = -o; exit !(o <= b + 0.1) }' \
    || fail "$name's offset $offset ms lies outside its round trip (±$bound ms)"
}

answer_within_its_round_trip ntpdig_offset
answer_within_its_round_trip chronyd_offset

# Three clients at once, from three addresses, first bytes 0x23 and 0xE3: one upstream request
# answers them all, each with its own timestamp and in time, with one log line. "At once" is
# made so, however busy the machine: the upstream server is held still until the relay has
# taken all three requests, so that the later two join the run the first one started.
requests_before=$(upstream_requests)
forwards_before=$(forward_lines)
kill -STOP "$(upstream_pid)"
on_exit 'kill -CONT "$(upstream_pid)" 2>/dev/null || true'
taken_before=$(udp_counter InDatagrams)
peer_ntp ask "$RELAY" --from "$(peer_addresses 3)" --first-byte 0x23,0xE3 \
  --sent-file "$RELAY_STATE/sent" >"$RELAY_STATE/answers" &
clients=$!
wait_until_relay_took 3 "$taken_before" "$RELAY_STATE/sent" || fail "the relay did not take the three requests"
kill -CONT "$(upstream_pid)"
wait "$clients" || fail "not every client was answered:"$'\n'"$(cat "$RELAY_STATE/answers")"
answers=$(cat "$RELAY_STATE/answers")
echo "$answers"
while read -r line; do check_relayed_answer "$line" timely; done <<<"$answers"
requests=$(($(upstream_requests) - requests_before))
forwards=$(($(forward_lines) - forwards_before))
echo "three clients at once: $requests upstream request(s), $forwards forward line(s)"
((requests == 1)) || fail "three clients at once cost $requests upstream requests"
((forwards == 1)) || fail "one upstream answer forwarded to three clients logged $forwards lines"
# One upstream answer for all: bytes 32-47 (the server's receive and transmit timestamps).
[ "$(grep -oP 'bytes=.{64}\K.{32}' <<<"$answers" | sort -u | wc -l)" -eq 1 ] \
  || fail "the clients got different upstream answers"

show_from_tray
probe click TForm1 "Tempiko！" 136  # 詳細 >>
probe click TForm1 "Tempiko！" 137  # the log page
[ "$(probe text TForm1 "Tempiko！" 137)" = "状態" ] || fail "the log page did not open"
screenshot "$shots/relay-log-page.png"
probe close TForm1 "Tempiko！"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: ntpdig, chronyd -Q and three clients at once answered through the relay"
