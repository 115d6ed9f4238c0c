#!/usr/bin/env bash
# Keys typed at the log (the read-only memo 151 on the details' log page) with a real keyboard:
# Esc does nothing there, as everywhere in the window (the log stays on its page with its text
# and keeps the focus and its own keys), and Tab and Shift+Tab move the focus on out of it.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

title="Tempiko！"
log_id=151
page_button=137

# Waits until the focused control's id compares as asked ("= 151", "!= 151"); prints it.
wait_focus() {
  local comparison=$1 id=$2 focus="" i
  for ((i = 0; i < 50; i++)); do
    focus=$(probe focus TForm1 "$title") || focus=none
    [ "$focus" "$comparison" "$id" ] && { echo "$focus"; return 0; }
    sleep 0.1
  done
  echo "$focus"
  return 1
}

click_into_log() {
  local x y width height
  read -r x y width height <<<"$(probe rect TForm1 "$title" $log_id)" || fail "no log to click"
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
  wait_focus = $log_id >/dev/null || fail "a click into the log did not give it the focus"
}

# Waits until the log is gone or its whole text is selected; prints the selection.
wait_all_selected() {
  local selection="" start end length i
  for ((i = 0; i < 50; i++)); do
    selection=$(probe selection TForm1 "$title" $log_id) || { echo gone; return 1; }
    read -r start end length <<<"$selection"
    ((start == 0 && end == length)) && { echo "$selection"; return 0; }
    sleep 0.1
  done
  echo "$selection"
  return 1
}

log_shown() { probe visible TForm1 "$title" $log_id; }

make_sandbox
start_program "$SANDBOX/tempiko.exe"
probe wait TForm1 "$title" 30 || fail "the main window did not appear"
probe click TForm1 "$title" 136  # 詳細 >>
probe click TForm1 "$title" $page_button
[ "$(probe text TForm1 "$title" $page_button)" = "状態" ] || fail "the log page did not open"
log=$(probe text TForm1 "$title" $log_id)  # the start's line: the last synchronisation's date
[ -n "$log" ] || fail "the log is empty at the start"

# Esc, then keys that select the whole text: they reach the log only after Esc has been
# handled, so once the text is selected, whatever Esc does has been done.
click_into_log
screenshot "$shots/log-keys-before-esc.png"
xdotool key Escape ctrl+Home ctrl+shift+End
selection=$(wait_all_selected) || fail "after Esc the log is '$selection' (gone, or keys lost)"
screenshot "$shots/log-keys-after-esc.png"
log_shown || fail "after Esc the log is hidden"
[ "$(probe text TForm1 "$title" $log_id)" = "$log" ] || fail "after Esc the log's text changed"
focus=$(wait_focus = $log_id) || fail "after Esc the focus is on '$focus', not in the log"
probe click TForm1 "$title" $page_button  # the options page...
if log_shown; then fail "the options page shows the log"; fi
probe click TForm1 "$title" $page_button  # ...and the log page again
log_shown || fail "the log page lost its log"
[ "$(probe text TForm1 "$title" $log_id)" = "$log" ] || fail "the log page lost the log's text"

# Tab and Shift+Tab leave the log, and come back to it.
click_into_log
xdotool key Tab
next=$(wait_focus != $log_id) || fail "Tab kept the focus in the log"
xdotool key shift+Tab
focus=$(wait_focus = $log_id) || fail "Shift+Tab from $next went to '$focus', not the log"
xdotool key shift+Tab
previous=$(wait_focus != $log_id) || fail "Shift+Tab kept the focus in the log"
screenshot "$shots/log-keys-after-tabs.png"

probe close TForm1 "$title"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: Esc leaves the log as it was; Tab goes on to $next, Shift+Tab back to $previous"
