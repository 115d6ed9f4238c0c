#!/usr/bin/env bash
# The options page's number fields and 0 補正 with a real keyboard and mouse: every field shows
# its widest value whole, after a restart and as typed; a text that reads as 0 shows 0 once the
# field is left, or Enter is pressed in it; and the Space key presses 0 補正 as it goes down,
# once however long it is held.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

title="Tempiko！"
delay=162 drift=166 tolerance=169 period=172 zero=135 log=151

text_of() { probe text TForm1 "$title" "$1"; }

# Waits until the control reads the text given; prints what it reads.
wait_text_is() {
  local id=$1 expected=$2 now="" i
  for ((i = 0; i < 50; i++)); do
    now=$(text_of "$id")
    [ "$now" = "$expected" ] && { echo "$now"; return 0; }
    sleep 0.1
  done
  echo "$now"
  return 1
}

wait_focus_on() {
  local id=$1 i
  for ((i = 0; i < 50; i++)); do
    [ "$(probe focus TForm1 "$title" || true)" = "$id" ] && return 0
    sleep 0.1
  done
  return 1
}

# Empties a field and types into it with the keyboard, then presses KEY (Tab: leave it).
type_into() {
  local id=$1 typed=$2 key=$3 x y width height
  probe settext TForm1 "$title" "$id" ""
  read -r x y width height <<<"$(probe rect TForm1 "$title" "$id")"
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
  # The first click after a screenshot (which grabs the X server) can go to Wine's taking the
  # window back instead: then the field gets a second.
  wait_focus_on "$id" || xdotool click 1
  wait_focus_on "$id" \
    || fail "a click into field $id did not give it the focus ($(probe focus TForm1 "$title"))"
  xdotool type --delay 30 -- "$typed"
  wait_text_is "$id" "$typed" >/dev/null || fail "field $id reads '$(text_of "$id")' after typing '$typed'"
  xdotool key "$key"
}

refusals() { text_of $log | grep -c '時刻を設定できませんでした' || true; }

make_sandbox "[Option]" "HoseiGosa=10000" "HoseiMSec=-2147483648" "delay=999" "Server=0" \
  "[Server]" "127.0.0.1="
start_program "$SANDBOX/tempiko.exe"
probe wait TForm1 "$title" 30 || fail "the main window did not appear"
probe click TForm1 "$title" 136  # 詳細 >>

# The widest values, as the settings file gave them at the start and as typed.
[ "$(text_of $tolerance)" = "10000" ] || fail "the tolerance reads '$(text_of $tolerance)'"
[ "$(text_of $drift)" = "-2147483648" ] || fail "the drift reads '$(text_of $drift)'"
[ "$(text_of $delay)" = "999" ] || fail "the delay reads '$(text_of $delay)'"
type_into $period 596 Tab
type_into $tolerance 10000 Tab
wait_text_is $tolerance 10000 >/dev/null || fail "the typed tolerance reads '$(text_of $tolerance)'"
screenshot "$shots/fields-widest.png"

# Texts that read as 0 show 0 when the field is left...
for typed in 500.5 12-3 -- 1.5; do
  type_into $tolerance "$typed" Tab
  shown=$(wait_text_is $tolerance 0) || fail "the tolerance shows '$shown' after '$typed' was left"
done
type_into $drift 1.5 Tab
shown=$(wait_text_is $drift 0) || fail "the drift shows '$shown' after '1.5' was left"
screenshot "$shots/field-invalid-left.png"
# ...and when Enter runs 接続 from the field (a run against this machine, which nobody answers).
type_into $tolerance 500.5 Return
shown=$(wait_text_is $tolerance 0) || fail "the tolerance shows '$shown' after Enter"
screenshot "$shots/field-invalid-enter.png"

# 0 補正 by the keyboard: Tab to it, then Space. Wine sets the clock only to within 0.5 s of the
# host's time, so a press away from the turn of a minute is refused with a line in the log:
# that line is the press, at the key going down.
for ((i = 0; i < 20; i++)); do
  [ "$(probe focus TForm1 "$title" || true)" = $zero ] && break
  xdotool key Tab
  sleep 0.1
done
wait_focus_on $zero || fail "Tab did not reach 0 補正"
while second=$(date +%S) && ((10#$second < 3 || 10#$second > 50)); do sleep 0.5; done
before=$(refusals)
xdotool keydown space
for ((i = 0; i < 50; i++)); do
  [ "$(refusals)" -gt "$before" ] && break
  sleep 0.1
done
[ "$(refusals)" = $((before + 1)) ] || fail "Space going down did not press 0 補正 (once)"
screenshot "$shots/zero-by-space.png"
sleep 1.5  # held: the key's auto-repeat presses nothing more
xdotool keyup space
sleep 0.5
[ "$(refusals)" = $((before + 1)) ] || fail "holding and letting go of Space pressed 0 補正 again"

probe close TForm1 "$title"
wait_program_exit 30 || fail "the program did not end"
saved=$(settings_file)
grep -qx "HoseiGosa=0" <<<"$saved" || fail "the tolerance was saved as: $(grep HoseiGosa <<<"$saved")"
grep -qx "Timer=596" <<<"$saved" || fail "the period was saved as: $(grep Timer <<<"$saved")"
echo "PASS: widest values shown whole; 0-reading texts show 0 on leaving and on Enter; Space pressed 0 補正 once"
