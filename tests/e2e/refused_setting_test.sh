#!/usr/bin/env bash
# A resident program whose start lacks the right to set the clock, against a server whose clock
# runs ten minutes ahead (Wine refuses a setting more than 0.5 s away with 1314, as Windows
# refuses any setting to such a start): every refused run keeps its line in the log; what would
# let this start set the clock is said once on the status line and not again at the next run;
# the tray tip shows "Tempiko！", the last run's outcome and time, and that hint (screenshots,
# the pointer over the icon).
#   restricted: a standard account's token, which cannot be raised; the runs are 接続 pressed.
#   linked: a limited token with a full one behind it; the runs are the resident program's own
#           (a wake from sleep, with the period on), which never ask for elevation.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
harness=$(cd "$(dirname "$0")/../harness" && pwd)

refused="時刻を設定できませんでした(管理者権限が必要です)"

# The Win32 tests' chronyd holds 127.0.0.1:123; the program always asks port 123, so this
# server takes another loopback address of the test's namespace.
server=127.0.0.3
served=$(mktemp)
python3 "$harness/ntp_peer.py" serve "$server:123" --hold 0 --shift 600 >"$served" 2>&1 &
server_pid=$!
on_exit "kill $server_pid 2>/dev/null || true; rm -f '$served'"
for ((i = 0; i < 100; i++)); do
  grep -q '^serving$' "$served" && break
  kill -0 "$server_pid" 2>/dev/null || fail "the shifted server did not start: $(cat "$served")"
  sleep 0.1
done
grep -q '^serving$' "$served" || fail "the shifted server did not start"

log() { probe text TForm1 "Tempiko！" 151; }
status_line() { probe text TForm1 "Tempiko！" 140; }
log_count() { log | grep -cxF "$1" || true; }

# Waits until the log holds this many refusals.
wait_refusals() {
  local count=$1 i
  for ((i = 0; i < 200; i++)); do
    [ "$(log_count "$refused")" = "$count" ] && return 0
    sleep 0.1
  done
  fail "expected $count refusals, the log holds:"$'\n'"$(log)"
}

# One run of the resident program, started the case's way.
run_once() {
  case $1 in
    connect) probe click TForm1 "Tempiko！" 131 ;;
    wake)
      probe power TForm1 "Tempiko！" suspend
      probe power TForm1 "Tempiko！" resume
      ;;
  esac
}

refused_case() {
  local mode=$1 trigger=$2 hint=$3 name=$4 launched text status
  echo "--- $mode: runs by $trigger"
  make_sandbox "[Option]" "HoseiGosa=0" "Timer=1" "Server=0" "[Server]" "$server="
  launched=$(start_with_token "$mode")
  on_exit 'probe close TForm1 "Tempiko！" >/dev/null 2>&1 || true'
  probe exists TForm1 "Tempiko！" 30 || fail "the program did not start ($mode)"
  wait_tray_window || fail "no tray icon appeared ($mode)"
  if [ "$trigger" = connect ]; then
    probe syscmd TForm1 "Tempiko！" 0x130  # 設定: back from the tray
    probe wait TForm1 "Tempiko！" 20 || fail "設定 did not show the window ($mode)"
  fi

  run_once "$trigger"
  wait_refusals 1
  text=$(log)
  grep -qxF "NTPサーバ:$server" <<<"$text" || fail "the run asked another server:"$'\n'"$text"
  [ "$(grep -cxF "$hint" <<<"$text")" = 1 ] || fail "the hint is not in the log once:"$'\n'"$text"
  status=$(status_line)
  [ "$status" = "$hint" ] || fail "the first refusal's status line says '$status'"
  [ "$trigger" != connect ] || screenshot "$shots/$name-status.png"
  [ "$(probe pid TForm1 "Tempiko！")" = "$launched" ] ||
    fail "another copy runs the window ($mode)"

  run_once "$trigger"
  wait_refusals 2
  text=$(log)
  [ "$(grep -cxF "$hint" <<<"$text")" = 1 ] || fail "the second refusal said the hint again:"$'\n'"$text"
  status=$(status_line)
  [ "$status" = "$refused" ] || fail "the second refusal's status line says '$status'"
  [ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "not exactly one window ($mode)"

  if [ "$trigger" = connect ]; then
    probe click TForm1 "Tempiko！" 132  # 閉じる: back to the tray
    for ((i = 0; i < 50; i++)); do
      probe visible TForm1 "Tempiko！" || break
      sleep 0.1
    done
  fi
  tray_tip_screenshot "$shots/$name-tip.png"
  probe close TForm1 "Tempiko！"
  probe gone TForm1 "Tempiko！" 30 || fail "the program did not end ($mode)"
}

refused_case restricted connect "「システム時刻の変更」権限か管理者実行が必要です" refused-standard
refused_case linked wake "管理者として起動すると時刻を設定できます" refused-elevation
[ "$(grep -c '^answered ' "$served")" = 4 ] || fail "the server answered:"$'\n'"$(cat "$served")"
echo "PASS: each refusal in the log, its hint said once on the status line, and in the tip" \
  "(a standard account's token at 接続, a token that can be raised at its own runs)"
