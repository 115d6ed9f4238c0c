#!/usr/bin/env bash
# The computer wakes from sleep: a program in the tray with a period re-synchronises at once
# with the real NTP server (chronyd on 127.0.0.1), once for the wake's two notices, and again
# for the next sleep's wake; a wake whose server is not found at first tries again. The tray icon's tip then tells the run's outcome and time; a
# screenshot shows it with the pointer over the icon.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

make_sandbox "[Option]" "HoseiGosa=0" "Timer=5" "Server=0" "[Server]" "127.0.0.1="
start_program "$SANDBOX/tempiko.exe"
probe exists TForm1 "Tempiko！" 30 || fail "the program did not start"

log() { probe text TForm1 "Tempiko！" 151; }
requests() { log | grep -c '^ﾘｸｴｽﾄ送信:' || true; }
# Waits until the log holds this many requests and as many run endings after them.
wait_runs() {
  local count=$1 i
  for ((i = 0; i < 200; i++)); do
    [ "$(requests)" = "$count" ] &&
      [ "$(log | grep -cE '^(補正完了|時刻を設定できませんでした|サーバからの応答がありませんでした)' || true)" = "$count" ] &&
      return 0
    sleep 0.1
  done
  fail "expected $count runs, the log holds:"$'\n'"$(log)"
}

[ "$(requests)" = 0 ] || fail "a run before any wake:"$'\n'"$(log)"
probe power TForm1 "Tempiko！" resume
probe power TForm1 "Tempiko！" resumeuser  # the same wake, once the user is back
wait_runs 1
sleep 2  # a second run of the same wake would have begun by now
[ "$(requests)" = 1 ] || fail "one wake ran more than once:"$'\n'"$(log)"
grep -qxF "補正完了" <(log) || fail "the wake's run did not correct:"$'\n'"$(log)"
grep -qxF "NTPサーバ:127.0.0.1" <(log) || fail "the run asked another server:"$'\n'"$(log)"

probe power TForm1 "Tempiko！" suspend
probe power TForm1 "Tempiko！" resume
wait_runs 2

# A wake before the network: the server is not found at first, and a later try, a few seconds
# on, finds it.
probe settext TForm1 "Tempiko！" 112 "nosuch.invalid"  # ComboBox1, the server box
probe power TForm1 "Tempiko！" suspend
probe power TForm1 "Tempiko！" resume
for ((i = 0; i < 100; i++)); do
  log | grep -qxF "サーバーが見つかりません" && break
  sleep 0.1
done
log | grep -qxF "サーバーが見つかりません" || fail "the wake's first try found a server:"$'\n'"$(log)"
probe settext TForm1 "Tempiko！" 112 "127.0.0.1"  # the network is up
wait_runs 3
[ "$(log | grep -xE 'サーバーが見つかりません|補正完了' | tail -2 | tr '\n' ' ')" = "サーバーが見つかりません 補正完了 " ] ||
  fail "the wake did not try again after its server was not found:"$'\n'"$(log)"

# The tip, as the pointer rests on the tray's icon.
wait_tray_window || fail "no tray icon"
tray_tip_screenshot "$shots/tray-tip.png"

probe close TForm1 "Tempiko！"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: a wake re-synchronised once, the next sleep's wake again, a wake before the network on a later try"
