# Helpers for the end-to-end scripts. Expects wine-env.sh sourced and $probe set.

# Commands to run when the script ends, in the order they were added: each helper adds its
# own clean-up instead of replacing another's.
TEMPIKO_CLEANUPS=()
on_exit() {
  TEMPIKO_CLEANUPS+=("$1")
  trap 'for c in "${TEMPIKO_CLEANUPS[@]}"; do eval "$c"; done' EXIT
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A command that fails outside a check (a probe that finds no window, say) ends the script
# through set -e without a word: say where. Only the script's own shell speaks: a failure in a
# subshell or a background job is for its caller to judge.
set -E
name_failure() {
  local status=$1 depth=${#BASH_LINENO[@]} in=""
  [ "$BASHPID" = "$$" ] || return 0
  [ "${FUNCNAME[1]}" = main ] || in=" (in ${FUNCNAME[1]})"
  echo "FAIL: exit $status at line ${BASH_LINENO[depth - 2]} of ${0##*/}$in" >&2
}
trap 'name_failure $?' ERR

probe() {
  wine "$probe" "$@" </dev/null 2>/dev/null | tr -d '\r'
  local status=${PIPESTATUS[0]}
  # A press that finds nothing to press says why, for the failure's log: the program may have
  # ended, or wine may have failed to start the probe.
  if [ "$status" -ne 0 ] && [[ $1 =~ ^(click|clickatminute|settext|close|syscmd)$ ]]; then
    local alive=gone
    kill -0 "${PROGRAM_PID:-0}" 2>/dev/null && alive=running
    echo "probe $1 exited $status (1: no such window, 3: no such control); the program is $alive" >&2
  fi
  return "$status"
}

start_program() {
  wine "$1" "${@:2}" </dev/null >/dev/null 2>&1 &
  PROGRAM_PID=$!
  on_exit 'kill $PROGRAM_PID 2>/dev/null || true'
}

# Starts the sandbox's program through token_launcher.exe (beside the probe) with the token
# MODE: "linked", an administrator's limited token with its full one linked; "restricted", a
# full token with the right to set the clock deleted. Prints the started process's id.
start_with_token() {
  local mode=$1 windows_exe
  windows_exe=$(winepath -w "$SANDBOX/tempiko.exe" 2>/dev/null)
  wine "$(dirname "$probe")/token_launcher.exe" "$mode" "$windows_exe" </dev/null \
    >"$SANDBOX/launched" 2>/dev/null || fail "the launcher could not start the program ($mode)"
  tr -d '\r' <"$SANDBOX/launched"
}

wait_program_exit() {
  local seconds=$1 i
  for ((i = 0; i < seconds * 20; i++)); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

screenshot() {
  mkdir -p "$(dirname "$1")"
  import -window root "$1"
  echo "screenshot: $1"
}

# A folder of the test's own holding a copy of the program, so that its settings file (beside
# the exe) belongs to this test alone. Optional settings lines (UTF-8) become the INI file.
make_sandbox() {
  SANDBOX=$(mktemp -d)
  cp "$exe" "$SANDBOX/tempiko.exe"
  if [ $# -gt 0 ]; then printf '%s\r\n' "$@" | iconv -f utf-8 -t cp932 >"$SANDBOX/tempiko.ini"; fi
  # The Windows process may outlive its wine launcher: end it by its own path too. (The
  # folder is named now, as a later sandbox replaces $SANDBOX.)
  on_exit "pkill -f '^$SANDBOX/tempiko.exe' || true; rm -rf '$SANDBOX'"
}

settings_file() { iconv -f cp932 -t utf-8 "$SANDBOX/tempiko.ini" | tr -d '\r'; }

# Holds the sandbox's settings file, so that other programs can read it but not write it, while
# the token file exists (removed by release_settings, or when the script ends). An unattended
# start then stays, behind its error box, until the box is closed.
hold_settings() {
  LOCK_TOKEN=$(mktemp)
  LOCK_LOG=$(mktemp)
  on_exit "rm -f '$LOCK_TOKEN' '$LOCK_LOG'"
  wine "$(dirname "$probe")/file_locker.exe" "$(winepath -w "$SANDBOX/tempiko.ini" 2>/dev/null)" \
    "$(winepath -w "$LOCK_TOKEN" 2>/dev/null)" </dev/null >"$LOCK_LOG" 2>/dev/null &
  LOCKER_PID=$!
  for ((i = 0; i < 200; i++)); do
    grep -q '^locked' "$LOCK_LOG" && return 0
    sleep 0.05
  done
  fail "the settings file could not be held"
}

release_settings() {
  rm -f "$LOCK_TOKEN"
  wait "$LOCKER_PID" || true
  grep -q '^unlocked' "$LOCK_LOG" || fail "the holder did not let the settings file go"
}

# Waits up to 20 s for Wine's tray window (it appears with the first icon) and sets `tray` to
# its X window id.
wait_tray_window() {
  local i
  tray=""
  for ((i = 0; i < 200; i++)); do
    tray=$(xdotool search --name "Wine System Tray" 2>/dev/null | head -1) && [ -n "$tray" ] &&
      return 0
    sleep 0.1
  done
  return 1
}

# Rests the pointer on the first icon of the tray (at the top left of `tray`), so that Wine shows
# its tip, saves a screenshot of it, and moves the pointer away again, so that the tip goes.
tray_tip_screenshot() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove $((X + 10)) $((Y + HEIGHT - 10))
  sleep 0.3
  xdotool mousemove $((X + 11)) $((Y + HEIGHT - 10))
  sleep 2
  screenshot "$1"
  xdotool mousemove 600 400
}

# Waits until the control's text matches the pattern (bash regex); prints the last text read.
wait_text() {
  local id=$1 pattern=$2 seconds=$3 text i
  for ((i = 0; i < seconds * 10; i++)); do
    text=$(probe text TForm1 "Tempiko！" "$id") || true
    [[ $text =~ $pattern ]] && { echo "$text"; return 0; }
    sleep 0.1
  done
  echo "$text"
  return 1
}

# --- The Startup folder and its links ---

# The link reader beside the probe: prints a link's fields, names the Startup folder, starts a
# link as the shell does.
link_reader() {
  wine "$(dirname "$probe")/link_reader.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# Sets STARTUP_FOLDER (a Unix path) to the current user's Startup folder.
find_startup_folder() {
  local windows
  windows=$(link_reader startup) || fail "the shell named no Startup folder"
  STARTUP_FOLDER=$(winepath -u "$windows" 2>/dev/null)
  mkdir -p "$STARTUP_FOLDER"
}

# No shortcut in the Startup folder now, nor when the test ends; sets STARTUP_FOLDER and link
# (the program's shortcut there).
fresh_startup_link() {
  find_startup_folder
  link=$STARTUP_FOLDER/tempiko.lnk
  rm -rf "$link"
  on_exit "rm -rf '$link'"
}

# The field of the link reader's output.
link_field() { sed -n "s/^$2=//p" <<<"$1"; }

# The link, read back through the shell link object, starts the program with these arguments
# in its own folder, and sets nothing else. With "raw", the raw path is checked too (Wine keeps
# it only in the ANSI code page).
expect_link() {
  local link=$1 program=$2 arguments=$3 raw=${4:-} fields target folder
  [ -f "$link" ] || fail "no link at $link"
  fields=$(link_reader "$(winepath -w "$link" 2>/dev/null)") || fail "$link does not read as a link"
  target=$(winepath -w "$program" 2>/dev/null)
  folder=$(winepath -w "$(dirname "$program")" 2>/dev/null)\\
  [ "$(link_field "$fields" target)" = "$target" ] || fail "link target: $fields"
  [ -z "$raw" ] || [ "$(link_field "$fields" raw_target)" = "$target" ] || fail "raw path: $fields"
  [ "$(link_field "$fields" arguments)" = "$arguments" ] || fail "link arguments: $fields"
  [ "$(link_field "$fields" directory)" = "$folder" ] || fail "link folder: $fields"
  [ "$(link_field "$fields" description)" = "" ] || fail "link description: $fields"
  [ "$(link_field "$fields" icon)" = ",0" ] || fail "link icon: $fields"
  [ "$(link_field "$fields" hotkey)" = "0" ] || fail "link hot key: $fields"
  [ "$(link_field "$fields" show)" = "1" ] || fail "link show command: $fields"
}

# Presses 登録 and expects its message box with this text, which it then closes. The optional
# screenshot shows the box.
expect_refusal() {
  local text=$1 shot=${2:-} message clicker
  probe click TForm1 "Tempiko！" 133 &  # answers once the box is closed
  clicker=$!
  probe wait "#32770" "Tempiko！" 10 || fail "no message box for '$text'"
  [ -z "$shot" ] || screenshot "$shot"
  message=$(probe statics "#32770" "Tempiko！")
  probe close "#32770" "Tempiko！"
  wait "$clicker" || true
  probe gone "#32770" "Tempiko！" 10 || fail "the message box stayed"
  [ "$message" = "$text" ] || fail "the box says '$message', expected '$text'"
}

# Presses 0 補正 (135) so that the zero correction is accepted: Wine lets a program set the
# clock only to within 0.5 s of the host's time, so the press comes just after a minute begins.
# The probe times the press itself; a machine too busy even for that gets up to three minutes.
zero_correction() {
  local try refusals before
  refusals() { probe text TForm1 "Tempiko！" 151 | grep -c '時刻を設定できませんでした' || true; }
  for try in 1 2 3; do
    before=$(refusals)
    probe clickatminute TForm1 "Tempiko！" 135
    [ "$(refusals)" = "$before" ] && return 0
    echo "zero correction refused (try $try): pressed too late after the minute" >&2
  done
  fail "the zero correction was refused three times"
}
