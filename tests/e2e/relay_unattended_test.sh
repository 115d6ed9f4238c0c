#!/usr/bin/env bash
# An unattended start ("-d") with the relay on, and a LAN client asking while the start's own
# run awaits the server: the client is answered with its own originate timestamp, and the run
# still corrects this computer's clock (the reply report, 補正完了) before the program ends.
# The upstream is a slow server (tests/harness/ntp_peer.py serve --release) that holds the run's
# request until the client has asked. The settings file is held, so that the ending program
# waits behind its error box while its log is read.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/relay_lib.sh"

require_free_port_123
relay_peer_up
peer_ntp serve "$UPSTREAM:123" --release "$RELAY_STATE/release" >"$RELAY_STATE/upstream" &
on_exit "kill $! 2>/dev/null || true"
for _ in $(seq 1 100); do grep -q serving "$RELAY_STATE/upstream" && break; sleep 0.1; done

make_sandbox "[Option]" "Agent=1" "HoseiGosa=0" "Server=0" "[Server]" "$UPSTREAM="
hold_settings
start_program "$SANDBOX/tempiko.exe" -d
for _ in $(seq 1 300); do grep -q '^received' "$RELAY_STATE/upstream" && break; sleep 0.1; done
grep -q '^received' "$RELAY_STATE/upstream" || fail "the unattended run sent no request"

# The client asks while the server holds the run's request. The server answers only once the
# relay has taken the client's request from its socket (it has arrived and nothing waits there),
# so that the program learns of the client before it gets the server's answer.
before=$(udp_counter InDatagrams)
peer_ntp ask "$RELAY" --from "$(peer_addresses 1)" --timeout 20 --sent-file "$RELAY_STATE/sent" \
  >"$RELAY_STATE/answers" &
client=$!
wait_until_relay_took 1 "$before" "$RELAY_STATE/sent" || fail "the relay did not take the request"
touch "$RELAY_STATE/release"
wait "$client" || fail "the client was not answered:"$'\n'"$(cat "$RELAY_STATE/answers")"
answer=$(cat "$RELAY_STATE/answers")
echo "$answer"
[[ $answer == *" stratum=2 "* && $answer == *" originate=own "* ]] \
  || fail "not the server's answer with the client's own timestamp: $answer"
[ "$(grep -c '^received' "$RELAY_STATE/upstream")" = 1 ] || fail "the client's request cost a second upstream request"

# The ending program stands behind its error box (the settings file is held): its log tells.
probe wait "#32770" "Tempiko！" 40 || fail "the unattended run did not end"
log=$(probe text TForm1 "Tempiko！" 151)
echo "$log"
grep -qxF "$RELAY_LOG_LINE" <<<"$log" || fail "the client's answer was not logged"
grep -q '^Destination Timestamp(UTC):' <<<"$log" || fail "no reply report for this computer"
grep -q '^往復遅延時間:' <<<"$log" && grep -q '^誤差:' <<<"$log" || fail "no delay and offset lines"
[ "$(tail -n 1 <<<"$log")" = "補正完了" ] || fail "the run did not end with 補正完了"
probe close "#32770" "Tempiko！"
wait_program_exit 20 || fail "the unattended start did not end"
release_settings
echo "PASS: the client was answered and the unattended run corrected this computer and ended"
