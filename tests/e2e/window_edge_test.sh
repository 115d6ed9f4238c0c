#!/usr/bin/env bash
# 詳細 >> with the window at the right edge of the screen: the wider window moves in, whole on
# its monitor's work area, and << 詳細 puts it back where it was. Clicked with the mouse.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

title="Tempiko！"
details=136

# The window's place "X Y WIDTH HEIGHT" and its work area "LEFT TOP RIGHT BOTTOM".
place() { probe place TForm1 "$title" | sed -n 1p; }
work_area() { probe place TForm1 "$title" | sed -n 2p; }

click_details() {
  local x y width height
  read -r x y width height <<<"$(probe rect TForm1 "$title" $details)"
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
}

# Waits until the window's width differs from the one given; prints its place.
wait_width_not() {
  local width=$1 now="" i
  for ((i = 0; i < 50; i++)); do
    now=$(place)
    [ "$(cut -d' ' -f3 <<<"$now")" != "$width" ] && { echo "$now"; return 0; }
    sleep 0.1
  done
  echo "$now"
  return 1
}

make_sandbox
start_program "$SANDBOX/tempiko.exe"
probe wait TForm1 "$title" 30 || fail "the main window did not appear"
read -r _ _ area_right _ <<<"$(work_area)"
read -r _ y width _ <<<"$(place)"
# Whole on the screen, 5 pixels from its right edge, as a user may leave it.
probe move TForm1 "$title" $((area_right - width - 5)) "$y"
before=$(place)
read -r left top narrow _ <<<"$before"
screenshot "$shots/edge-before-details.png"

click_details
wide=$(wait_width_not "$narrow") || fail "詳細 >> did not widen the window: $wide"
read -r wide_left wide_top wide_width _ <<<"$wide"
screenshot "$shots/edge-details-open.png"
[ "$(probe text TForm1 "$title" $details)" = "<< 詳細" ] || fail "the button does not read << 詳細"
((wide_left + wide_width <= area_right)) \
  || fail "the wide window ($wide) passes the work area's right edge $area_right"
((wide_left + wide_width == area_right)) || fail "the wide window ($wide) moved further than needed"
[ "$wide_top" = "$top" ] || fail "the window moved up or down: $before, then $wide"

click_details
after=$(wait_width_not "$wide_width") || fail "<< 詳細 did not narrow the window: $after"
screenshot "$shots/edge-details-closed.png"
[ "$after" = "$before" ] || fail "narrowed at $after, not back at $before"

probe close TForm1 "$title"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: at the right edge ($before) the details opened at $wide, and closed back at $after"
