#!/usr/bin/env bash
# A dial that fails with a code the dialler has no text for: the status bar shows the code in
# the program's words instead of going empty.
set -euo pipefail
exe=$1 probe=$2 shots=$3
export TEMPIKO_DLL_OVERRIDES=rasapi32=n
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/dial_lib.sh"

make_dial_sandbox "Entry=Office"
# No error= line: the dialler answers RasGetErrorStringA with an error of its own.
ras_script "entry=Office" "user=taro" "password=pw" "dial_result=633"
start_program "$SANDBOX/tempiko.exe"
probe wait TForm1 "Tempiko！" 30 || fail "the main window did not appear"
probe click TForm1 "Tempiko！" 131  # 接続
status=$(wait_text 140 '^ダイアルアップ' 10) || fail "the failed dial left the status bar '$status'"
screenshot "$shots/dial-error-number.png"
[ "$status" = "ダイアルアップ接続できませんでした(エラー 633)" ] || fail "the status bar reads '$status'"
ras_log | grep -q '^RasGetErrorStringA code=633 cb=100 -> 87' \
  || fail "the dialler was not asked for its text, or gave one:"$'\n'"$(ras_log)"

probe close TForm1 "Tempiko！"
wait_program_exit 30 || fail "the program did not end"
echo "PASS: the failed dial's code on the status bar: $status"
