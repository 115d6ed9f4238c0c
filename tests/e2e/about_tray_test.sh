#!/usr/bin/env bash
# The about box from the tray menu: while it is up, the menu's バージョン情報 brings the same
# box forward instead of stacking a second; after it closes, the first right-click on the icon
# opens the menu. Clicked with the mouse.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

about="バージョン情報"

menus_open() { probe shown "#32768" -; }
about_boxes() { probe shown "#32770" "$about"; }

# Right-clicks the icon (the first one, at the top left of the tray window) and waits for the
# menu.
open_tray_menu() {
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove $((X + 10)) $((Y + HEIGHT - 10)) click 3
  local i
  for ((i = 0; i < 30; i++)); do
    [ "$(menus_open)" -ge 1 ] && return 0
    sleep 0.1
  done
  return 1
}

# The menu opens at the pointer: バージョン情報 is its second item.
choose_about() { xdotool mousemove_relative 30 28 click 1; }

make_sandbox "[Option]" "Timer=3"
start_program "$SANDBOX/tempiko.exe"
wait_tray_window || fail "no tray icon appeared"
sleep 0.5

open_tray_menu || fail "the first right-click opened no menu"
choose_about
probe wait "#32770" "$about" 20 || fail "バージョン情報 showed no about box"
screenshot "$shots/about-from-tray.png"

open_tray_menu || fail "with the about box up, the right-click opened no menu"
choose_about
sleep 1
screenshot "$shots/about-asked-again.png"
[ "$(about_boxes)" = 1 ] || fail "$(about_boxes) about boxes are up"

read -r x y width height <<<"$(probe rect "#32770" "$about" 1)"  # OK
xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
probe gone "#32770" "$about" 10 || fail "the about box stayed"
open_tray_menu || fail "after the about box, the first right-click opened no menu"
screenshot "$shots/tray-menu-after-about.png"
xdotool key Escape

probe close TForm1 "Tempiko！"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: one about box at a time, and the menu at the first right-click after it"
