#!/usr/bin/env bash
# The log-on task, from an administrator's normal start (a limited token with its full one
# linked): a shortcut left by an earlier 登録 is there; 登録 in such a start continues elevated
# (Wine's "runas" is a plain start), and the continuation registers the log-on task and removes
# the shortcut. The scheduler's stored file is printed and shows the settings Wine keeps. The
# task's command line, started as the scheduler would at log-on, runs once, saves LastTime and
# ends by itself. 削除 then leaves neither task nor shortcut.
set -euo pipefail
exe=$1 probe=$2 shots=$3
source "$(dirname "$0")/../../scripts/lib/wine-env.sh"
source "$(dirname "$0")/lib.sh"

# Controls: 詳細 136, 登録 133, 削除 134, status bar 140.
fresh_startup_link

# The task is named after the program and the account, the domain's backslash made "_".
account=$(wine cmd /c 'echo %USERDOMAIN%_%USERNAME%' </dev/null 2>/dev/null | iconv -f cp932 -t utf-8 |
  tr -d '\r\n')
[[ $account =~ ^[^%_]+_[^%]+$ ]] || fail "Wine names no domain and user: '$account'"
task_name="tempiko ($account)"
tasks_folder=$(winepath -u 'C:\windows\system32\tasks' 2>/dev/null)
task_file=$tasks_folder/$task_name
rm -f "$task_file"
on_exit "rm -f '$task_file'"

# A network run against the local NTP server: the log-on start's "-d".
make_sandbox "[Option]" "Start=0" "HoseiGosa=0" "Server=0" "[Server]" "127.0.0.1="
windows_exe=$(winepath -w "$SANDBOX/tempiko.exe" 2>/dev/null)
windows_folder=$(winepath -w "$SANDBOX" 2>/dev/null)\\
on_exit 'probe close TForm1 "Tempiko！" >/dev/null 2>&1 || true'

# Waits until a copy other than this process id shows the window; prints its id.
wait_other_copy() {
  local first=$1 pid i
  for ((i = 0; i < 300; i++)); do
    pid=$(probe pid TForm1 "Tempiko！" 2>/dev/null) || pid=""
    [ -n "$pid" ] && [ "$pid" != "$first" ] && { echo "$pid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Starts the sandbox's program with this start's own token, presses 登録 (which then makes the
# shortcut) and closes it again. WHEN names the press in a failure.
register_shortcut() {
  local when=$1
  start_program "$SANDBOX/tempiko.exe"
  probe wait TForm1 "Tempiko！" 30 || fail "the main window did not appear ($when shortcut)"
  probe click TForm1 "Tempiko！" 136  # 詳細 >>
  probe click TForm1 "Tempiko！" 133  # 登録
  wait_text 140 '^ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを作成しました$' 10 >/dev/null ||
    fail "no creation text ($when shortcut)"
  probe close TForm1 "Tempiko！"
  wait_program_exit 30 || fail "the program did not end after making the $when shortcut"
}

# Prints the task's stored file as text: Wine's scheduler may write it in UTF-16 or UTF-8.
read_task_file() {
  case $(head -c 2 "$task_file" | od -An -tx1 | tr -d ' ') in
    fffe) iconv -f utf-16 -t utf-8 "$task_file" ;;
    *) sed '1s/^\xef\xbb\xbf//' "$task_file" ;;
  esac | tr -d '\r'
}

# 1. An earlier version's 登録, in a start that holds the right: the shortcut.
register_shortcut "first"
expect_link "$link" "$SANDBOX/tempiko.exe" " -d"
[ ! -e "$task_file" ] || fail "a start holding the right registered a task"

# 2. 登録 in a start that lacks the right but can be elevated: the elevated copy takes over and
# registers the task in place of the shortcut.
first_pid=$(start_with_token linked)
probe wait TForm1 "Tempiko！" 30 || fail "the main window did not appear (linked)"
[ "$(probe pid TForm1 "Tempiko！")" = "$first_pid" ] || fail "the window is not the launched copy's"
probe click TForm1 "Tempiko！" 136
probe click TForm1 "Tempiko！" 133
continued_pid=$(wait_other_copy "$first_pid") || fail "no elevated copy took over 登録"
status=$(wait_text 140 'ﾀｽｸ|ｼｮｰﾄｶｯﾄ' 20) || fail "the continuation said nothing of 登録: '$status'"
[ "$status" = "ﾛｸﾞｵﾝ時のﾀｽｸを登録しました" ] || fail "the continuation's 登録 says '$status'"
[ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "not exactly one window after the hand-over"
[ "$(probe pid TForm1 "Tempiko！")" = "$continued_pid" ] || fail "the window is not the continuation's"
sleep 0.5
screenshot "$shots/logon-task-registered.png"
[ -f "$task_file" ] || fail "no task file at $task_file:"$'\n'"$(ls -la "$tasks_folder")"
[ ! -e "$link" ] || fail "the task's registration left the shortcut"
# 登録 pressed again in the elevated copy's window: the task again, no shortcut beside it (the
# program would run twice at log-on).
probe click TForm1 "Tempiko！" 133
[ ! -e "$link" ] || fail "登録 in the elevated copy made a shortcut beside the task"
status=$(probe text TForm1 "Tempiko！" 140)
[ "$status" = "ﾛｸﾞｵﾝ時のﾀｽｸを登録しました" ] || fail "登録 in the elevated copy says '$status'"
[ -f "$task_file" ] || fail "登録 in the elevated copy lost the task"

stored=$(read_task_file)
echo "--- $task_file, as the scheduler stored it:"
echo "$stored"
echo "---"
# Wine keeps the settings of the definition (neither trigger nor action, see README).
for setting in "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>" \
  "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>" \
  "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>" \
  "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>" \
  "<Priority>5</Priority>"; do
  grep -qF "$setting" <<<"$stored" || fail "the stored task lacks $setting"
done
# A scheduler that keeps the action must keep the one handed over.
if grep -q '<Exec>' <<<"$stored"; then
  grep -qF "<Command>$windows_exe</Command>" <<<"$stored" || fail "the stored command differs"
  grep -qF "<Arguments>-d</Arguments>" <<<"$stored" || fail "the stored arguments differ"
  grep -qF "<WorkingDirectory>$windows_folder</WorkingDirectory>" <<<"$stored" ||
    fail "the stored working folder differs"
fi
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the continuation did not end"

# 3. The log-on: the scheduler starts the task's action, the program with "-d" in its folder,
# with the user's full token. Wine fires no log-on trigger and keeps no action, so the command
# line is the one the program handed over.
grep -q '^LastTime=' <(settings_file) && fail "LastTime was saved before the log-on run"
(cd "$SANDBOX" && exec wine "$windows_exe" -d </dev/null >/dev/null 2>&1) &
PROGRAM_PID=$!
wait_program_exit 60 || fail "the log-on run did not end by itself"
wait "$PROGRAM_PID" || fail "the log-on run ended with status $?"
grep -q '^LastTime=' <(settings_file) || fail "the log-on run did not save LastTime"
probe gone TForm1 "Tempiko！" 10 || fail "a window stayed after the log-on run"

# 4. 削除 in a start that lacks the right: the task (Windows would continue elevated to delete
# it; Wine's scheduler lets the start itself) and a shortcut made since, whichever copy deletes.
register_shortcut "again"
[ -f "$link" ] && [ -f "$task_file" ] || fail "not both a task and a shortcut before 削除"

first_pid=$(start_with_token linked)
probe wait TForm1 "Tempiko！" 30 || fail "the main window did not appear (削除)"
probe click TForm1 "Tempiko！" 136
probe click TForm1 "Tempiko！" 134
# Deleted by this copy: both in one go. Continued elevated: this copy removes the shortcut and
# says the task stayed, the continuation removes the task.
status=$(wait_text 140 '^(ﾀｽｸとｼｮｰﾄｶｯﾄ|ﾛｸﾞｵﾝ時のﾀｽｸ)を削除しました$' 30) ||
  fail "削除 says '$status'"
deleted_by=$(probe pid TForm1 "Tempiko！")
if [ "$deleted_by" = "$first_pid" ]; then
  [ "$status" = "ﾀｽｸとｼｮｰﾄｶｯﾄを削除しました" ] || fail "削除 by the first copy says '$status'"
  echo "削除: the start itself deleted the task and the shortcut"
else
  [ "$status" = "ﾛｸﾞｵﾝ時のﾀｽｸを削除しました" ] || fail "削除 by the continuation says '$status'"
  echo "削除: continued elevated"
fi
[ "$(probe count TForm1 "Tempiko！")" = 1 ] || fail "not exactly one window after 削除"
sleep 0.5
screenshot "$shots/logon-task-deleted.png"
[ ! -e "$task_file" ] || fail "削除 left the task file"
[ ! -e "$link" ] || fail "削除 left the shortcut"
probe close TForm1 "Tempiko！"
probe gone TForm1 "Tempiko！" 30 || fail "the program did not end after 削除"
echo "PASS: the elevated 登録 registered the task in place of the shortcut, the task's command" \
  "line ran once and saved LastTime, 削除 left neither task nor shortcut"
