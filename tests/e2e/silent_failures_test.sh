#!/usr/bin/env bash
# Failures that once passed without a word: ヘルプ with no help page in the current folder says
# so on the status line; a display pattern with a character the settings file's code page
# lacks is refused in the pattern dialog, typed and confirmed with the keyboard, and nothing is
# saved.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

title="Tempiko！"
pattern_title="日時フォーマット"
help_command=256  # the system menu's ヘルプ (0x100)

pattern_windows() { probe shown "#32770" "$pattern_title"; }

wait_pattern_windows() {
  local count=$1 i
  for ((i = 0; i < 50; i++)); do
    [ "$(pattern_windows)" = "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

make_sandbox "[Option]" "Format=hh:nn:ss"
cd "$SANDBOX"  # the help page is looked for in the current folder: none here
start_program "$SANDBOX/tempiko.exe"
probe wait TForm1 "$title" 30 || fail "the main window did not appear"

# --- ヘルプ without its page ---
probe syscmd TForm1 "$title" $help_command
status=$(wait_text 140 'ヘルプ' 10) || fail "ヘルプ without its page left the status line '$status'"
[ "$status" = "ヘルプ(Tempiko.htm)が見つかりません" ] || fail "the status line reads '$status'"
screenshot "$shots/help-missing.png"

# --- A pattern the settings file cannot hold ---
read -r x y width height <<<"$(probe rect TForm1 "$title" 123)"
xdotool mousemove $((x + width / 2)) $((y + height / 2)) click --repeat 2 --delay 80 1
probe wait "#32770" "$pattern_title" 20 || fail "a double-click on the clock opened no pattern dialog"
# The dialog opens with the pattern selected: typing replaces it.
xdotool type --delay 30 "hh:nn €"
xdotool key Return
wait_pattern_windows 2 || fail "OK with '€' showed no message ($(pattern_windows) windows)"
message=$(probe statics "#32770" "$pattern_title")
screenshot "$shots/pattern-refused.png"
grep -qx "設定ファイルに保存できない文字が含まれています" <<<"$message" \
  || fail "the message reads '$message'"
xdotool key Return  # the message box's OK
wait_pattern_windows 1 || fail "the message box did not close, or took the dialog with it"
xdotool key Escape  # キャンセル
probe gone "#32770" "$pattern_title" 10 || fail "the pattern dialog stayed"
clock=$(probe text TForm1 "$title" 123)
[[ $clock =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "the clock shows '$clock' in a changed pattern"

probe close TForm1 "$title"
wait_program_exit 30 || fail "the program did not end"
saved=$(settings_file)
grep -qx "Format=hh:nn:ss" <<<"$saved" || fail "the pattern was saved as: $(grep Format <<<"$saved")"
echo "PASS: help's absence said; the pattern with € refused with its message, nothing saved"
