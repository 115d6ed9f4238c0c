#!/usr/bin/env bash
# A start whose token lacks the right to set the clock but can be elevated (a limited token
# with its full one linked, as an administrator's normal start under User Account Control has):
# 接続 shows the shield; its press saves the settings and starts the program again elevated
# (Wine's "runas" is a plain start); the first copy ends, and the continuation opens with the
# same settings and details area and runs the connect. One window and one tray icon after it.
# Then: a token that cannot be raised runs 接続 itself; 0 補正 continued elevated; a start the
# system cannot make leaves the first copy with the error on its status line.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
launcher=$(dirname "$probe")/token_launcher.exe

# Wine's tray draws its icons itself, without windows of their own, left to right in its
# bottom row. Prints the number of colours in that row from FROM pixels on, WIDTH wide (the
# rest of the row without WIDTH): 1 where no icon is drawn.
tray_row_colours() {
  local from=$1 width=${2:-} tray X Y WIDTH HEIGHT SCREEN
  tray=$(xdotool search --name "Wine System Tray" 2>/dev/null | head -1)
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  import -window root -crop "${width:-$((WIDTH - from - 6))}x16+$((X + from))+$((Y + HEIGHT - 20))" \
    +repage -format %k info:
}
# The first icon's place shows it, the rest of the row is empty.
expect_one_tray_icon() {
  (($(tray_row_colours 2 20) > 1)) || fail "no icon in the tray's first place"
  [ "$(tray_row_colours 24)" = 1 ] || fail "the tray holds a second icon: $1"
}

# What Wine's tokens hold: this is what the program reads at its start.
tokens=$(wine "$launcher" measure </dev/null 2>/dev/null | tr -d '\r')
echo "$tokens"
grep -q '^linked-restricted: privilege=0 elevation=limited linked=1 right=by-elevation$' <<<"$tokens" ||
  fail "Wine gives no limited linked token without the privilege:"$'\n'"$tokens"

# The file's tolerance of 10 s would leave the clock alone; the user sets 0 before the press,
# so only a continuation that reads the settings saved at the press corrects. A period keeps
# the program in the tray.
make_sandbox "[Option]" "HoseiGosa=10000" "Timer=3" "Server=0" "[Server]" "127.0.0.1="
first_pid=$(start_with_token linked)
# Either copy, whichever runs when the script ends: the wineserver's end takes what is left.
on_exit 'probe close TForm1 "Tempiko！" >/dev/null 2>&1 || true'
probe exists TForm1 "Tempiko！" 30 || fail "the main window did not appear"
probe syscmd TForm1 "Tempiko！" 0x130  # 設定: back from the tray
probe wait TForm1 "Tempiko！" 20 || fail "設定 did not show the window"
probe click TForm1 "Tempiko！" 136  # 詳細 >>
probe click TForm1 "Tempiko！" 137  # the log page
probe settext TForm1 "Tempiko！" 169 0  # the tolerance
sleep 0.5
screenshot "$shots/elevation-shield.png"
[ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "more than one window before the press"
[ "$(probe pid TForm1 "Tempiko！")" = "$first_pid" ] || fail "the window is not the launched copy's"

expect_one_tray_icon "before the press"

probe click TForm1 "Tempiko！" 131  # 接続: the elevated copy takes over
status=$(wait_text 140 '補正完了|応答|見つかりません|設定できません|管理者' 30) ||
  fail "no run ended in a window: '$status'"
[ "$status" = "補正完了" ] || fail "the continuation's run ended with '$status'"
[ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "not exactly one window after the hand-over"
# Another process runs it: the first copy handed over (it would have run the connect itself
# with the right) and ended (the continuation waits for its mutex before it makes a window).
continued_pid=$(probe pid TForm1 "Tempiko！")
[ "$continued_pid" != "$first_pid" ] || fail "the first copy ran the connect itself"
[ "$(probe text TForm1 "Tempiko！" 169)" = 0 ] || fail "the continuation lost the tolerance"
log=$(probe text TForm1 "Tempiko！" 151)
for line in "NTPサーバ:127.0.0.1" "IPアドレス:127.0.0.1" "補正完了"; do
  grep -qxF "$line" <<<"$log" || fail "the continuation's log lacks '$line':"$'\n'"$log"
done
probe visible TForm1 "Tempiko！" 151 || fail "the continuation does not show the log page"
[ "$(probe text TForm1 "Tempiko！" 137)" = "状態" ] || fail "the page button does not name the log"
sleep 0.5
screenshot "$shots/elevation-continued.png"
expect_one_tray_icon "after the hand-over"
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the continuation did not end"

# A token that lacks the right and cannot be raised (a standard account's; here the full token
# with the privilege deleted): 接続 asks nothing, this copy runs the connect itself.
first_pid=$(start_with_token restricted)
probe exists TForm1 "Tempiko！" 30 || fail "the main window did not appear (restricted)"
probe syscmd TForm1 "Tempiko！" 0x130
probe wait TForm1 "Tempiko！" 20 || fail "設定 did not show the window (restricted)"
probe click TForm1 "Tempiko！" 131
status=$(wait_text 140 '補正完了|応答|見つかりません|設定できません|管理者' 30) ||
  fail "no run ended (restricted): '$status'"
[ "$status" = "補正完了" ] || fail "the restricted copy's run ended with '$status'"
[ "$(probe pid TForm1 "Tempiko！")" = "$first_pid" ] || fail "a copy without a prompt handed over"
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the restricted copy did not end"

# 0 補正 pressed just after a minute begins: the continuation sets that minute plus the time
# since the press, which is the host's time within Wine's 0.5 s however late it starts. (Under
# Wine it starts well within 0.5 s, so the minute of its own start would pass here as well: the
# arithmetic of the hand-over is the native tests'.)
first_pid=$(start_with_token linked)
probe exists TForm1 "Tempiko！" 30 || fail "the main window did not appear for 0 補正"
probe syscmd TForm1 "Tempiko！" 0x130
probe wait TForm1 "Tempiko！" 20 || fail "設定 did not show the window for 0 補正"
connected_at=$(grep '^LastTime=' <(settings_file)) || fail "the connect saved no LastTime"
probe clickatminute TForm1 "Tempiko！" 135
for ((i = 0; i < 200; i++)); do
  pid=$(probe pid TForm1 "Tempiko！" 2>/dev/null) || pid=""
  [ -n "$pid" ] && [ "$pid" != "$first_pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] && [ "$pid" != "$first_pid" ] || fail "no continuation of 0 補正 appeared"
probe wait TForm1 "Tempiko！" 20 || fail "the continuation of 0 補正 shows no window"
sleep 0.5
log=$(probe text TForm1 "Tempiko！" 151)
if grep -q '時刻を設定できませんでした' <<<"$log"; then
  fail "the continuation's zero correction was refused:"$'\n'"$log"
fi
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the continuation of 0 補正 did not end"
zeroed_at=$(grep '^LastTime=' <(settings_file)) || fail "LastTime is gone"
[ "$zeroed_at" != "$connected_at" ] || fail "the continuation's zero correction left LastTime"

# The system cannot start the elevated copy (its exe is gone): this copy stays and says why.
first_pid=$(start_with_token linked)
probe exists TForm1 "Tempiko！" 30 || fail "the main window did not appear again"
probe syscmd TForm1 "Tempiko！" 0x130
probe wait TForm1 "Tempiko！" 20 || fail "設定 did not show the window again"
mv "$SANDBOX/tempiko.exe" "$SANDBOX/moved.exe"
probe click TForm1 "Tempiko！" 131
status=$(wait_text 140 '管理者' 20) || fail "no word of the failed start: '$status'"
[ "$status" = "管理者として起動できませんでした(エラー 2)" ] || fail "the failed start says '$status'"
[ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "not exactly one window after the failed start"
[ "$(probe pid TForm1 "Tempiko！")" = "$first_pid" ] || fail "the first copy did not stay"
screenshot "$shots/elevation-failed.png"
mv "$SANDBOX/moved.exe" "$SANDBOX/tempiko.exe"
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the first copy did not end after the failed start"
echo "PASS: the press continued elevated, one window, the connect run with the saved settings;" \
  "a copy that cannot be raised runs it itself; 0 補正 continued at the press's minute;" \
  "a failed start stays and says so"
