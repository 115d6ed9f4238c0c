# Sourced by the benchmarks in scripts/bench: what each builds, and the world each measures in.

# Builds the MinGW targets a benchmark measures (after installing what is missing): those of
# this checkout's build/mingw, or, when TEMPIKO_BUILD names another MinGW build folder (an
# older checkout's, to measure it with today's benchmarks), those of that folder.
tempiko_bench_build() {
  bash scripts/deps.sh
  if [ -n "${TEMPIKO_BUILD:-}" ] && [ "$(realpath -m "$TEMPIKO_BUILD")" != "$root/build/mingw" ]; then
    [ -f "$TEMPIKO_BUILD/CMakeCache.txt" ] || {
      echo "TEMPIKO_BUILD=$TEMPIKO_BUILD is no configured build folder (cmake --preset mingw there)" >&2
      exit 1
    }
    TEMPIKO_BUILD=$(realpath "$TEMPIKO_BUILD")
    export TEMPIKO_BUILD
    cmake --build "$TEMPIKO_BUILD" -j2 --target "$@" >/dev/null
    return
  fi
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw -j2 --target "$@" >/dev/null
}

# One line naming what is measured: the build folder and the commit of its source (with
# "+changes" when the source had uncommitted changes).
tempiko_bench_describe_build() {
  local build=${TEMPIKO_BUILD:-$root/build/mingw} source commit
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null)
  commit=$(git -C "${source:-/nonexistent}" log -1 --format='%h' 2>/dev/null || echo "?")
  [ -z "$(git -C "${source:-/nonexistent}" status --porcelain --untracked-files=no 2>/dev/null)" ] \
    || commit="$commit +changes"
  echo "build: $build (source ${source:-?}, $commit)"
}

# Runs the shell function MEASURE inside a network namespace of its own, with the variables
# named after it (NAME=value) set there. MEASURE starts with tempiko_bench_world.
tempiko_bench_isolated() {
  local measure=$1
  shift
  source "$root/scripts/lib/netns.sh"
  tempiko_isolated bash -c "$(declare -f "$measure"); root=$root $*; $measure"
}

# Inside the namespace: the Wine environment on a virtual display of its own, the end-to-end
# helpers (make_sandbox, start_program, probe), a real NTP server on 127.0.0.1:123 (chronyd -x,
# which never touches the clock) and a warm wineserver, all ended when the shell exits. Sets
# exe, probe and state (a scratch folder).
tempiko_bench_world() {
  tempiko_bench_wine
  on_exit 'tests/harness/chronyd.sh stop "$state"; rm -rf "$state"'
  tests/harness/chronyd.sh start "$state" 127.0.0.1 123
}

# Inside the namespace, for the relay: the same Wine environment, with port 123 left to the
# program, and a peer namespace (scripts/lib/netns.sh) holding the program's upstream server
# (chronyd -x on 10.123.0.1:123) and the clients' addresses; the helpers of
# tests/e2e/relay_lib.sh (relay_program_up, peer_ntp, upstream_requests...).
tempiko_bench_relay_world() {
  tempiko_bench_wine
  source "$root/tests/e2e/relay_lib.sh"
  require_free_port_123
  tempiko_peer_up || { echo "no network namespace can be made here: nothing to measure" >&2; exit 1; }
  on_exit tempiko_peer_down
  RELAY_STATE=$state
  upstream_up
  on_exit 'rm -rf "$state"'
}

# Inside a world, when LOAD is set: both cores kept busy at normal priority beside the
# measurement, each busy loop ending with the world or by itself after 15 minutes.
tempiko_bench_load() {
  [ -n "${LOAD:-}" ] || return 0
  local i
  for i in 1 2; do
    timeout 900 bash -c 'while :; do :; done' &
    on_exit "kill $! 2>/dev/null || true"
  done
}

# Inside a world: presses 接続 of the running program COUNT times, each once the run before has
# ended (its status text stands in the log), and prints the log as it then stands.
tempiko_bench_connect_runs() {
  local count=$1 i log ended
  local endings='^(補正完了|サーバからの応答がありませんでした|応答時間が長いため補正しませんでした|サーバーが見つかりません|.*設定できません.*|[0-9]+ms以内誤差のため補正しませんでした)$'
  for ((i = 1; i <= count; i++)); do
    probe click TForm1 "Tempiko！" 131  # 接続
    for ((ended = 0; ended < i;)); do
      sleep 0.1
      log=$(probe text TForm1 "Tempiko！" 151)
      ended=$(grep -cE "$endings" <<<"$log" || true)
    done
  done
  echo "$log"
}

# The part both share: display, prefix, warm wineserver, helpers and a scratch folder (which
# each world removes after what it keeps there has stopped).
tempiko_bench_wine() {
  export TEMPIKO_BUILD=${TEMPIKO_BUILD:-$root/build/mingw}
  source "$root/scripts/lib/wine-env.sh"
  exe=$TEMPIKO_BUILD/src/win32/tempiko.exe
  probe=$TEMPIKO_BUILD/tests/e2e/probe.exe
  source "$root/tests/e2e/lib.sh"
  state=$(mktemp -d)
  unset DISPLAY
  tempiko_ensure_display
  on_exit 'tempiko_stop_wine; tempiko_stop_display'
  tempiko_prepare_prefix
  tempiko_start_wine
}

# --- The relay's clients and its politeness (inside tempiko_bench_relay_world) ---

# The relay is polite to its upstream server: it starts at most a burst of 4 upstream
# exchanges, then one per 2 s on average, and a request that would need one beyond that gets
# no answer. A client that asks the relay one request after the other therefore leaves this
# many seconds between its relay requests: a token comes back before the next one, so the
# bucket never runs dry; a relay that does not pace answers such requests all the same.
RELAY_GAP=2.1
# After a part that may have spent the burst: time for the bucket to fill again (4 tokens, one
# every 2 s, and a margin).
RELAY_REFILL=10

# Sleeps until RELAY_GAP seconds after the previous call, then notes the time: call it before
# each request to the relay.
relay_paced() {
  local now
  now=$(date +%s%N)
  if [ -n "${RELAY_LAST_NS:-}" ]; then
    sleep "$(awk -v last="$RELAY_LAST_NS" -v now="$now" -v gap="$RELAY_GAP" \
      'BEGIN { w = (last - now) / 1e9 + gap; printf "%.3f", (w > 0) ? w : 0 }')"
  fi
  RELAY_LAST_NS=$(date +%s%N)
}

# The NTP requests the upstream server has received from ADDRESS (chronyc clients): from the
# program's address, the upstream exchanges the relay made; from a client's, what that client
# sent it directly.
upstream_requests_from() {
  chronyc -n -h "$RELAY_STATE/upstream/chronyd.sock" clients |
    awk -v address="$1" '$1 == address { n = $2 } END { print n + 0 }'
}

# ntpdig (ntpsec) in the peer asks ADDRESS:123 once (it sends one request, first byte 0xE3)
# and waits up to 2 s; prints the offset it reports in ms (positive: the server ahead), or
# fails when it got no answer.
ntpdig_offset_ms() {
  local answer
  answer=$(tempiko_peer timeout 10 ntpdig -t 2 "$1" 2>/dev/null) || return 1
  # "DATE TIME (ZONE) OFFSET +/- ERROR SERVER sSTRATUM LEAP", in seconds.
  awk '{ for (f = 1; f < NF; f++) if ($(f + 1) == "+/-") { printf "%+.3f\n", $f * 1000; found = 1 } }
       END { exit !found }' <<<"$answer"
}

# chrony as a client, one shot, in the peer, asking ADDRESS:123; prints the offset of its one
# measurement in ms (positive: the server ahead), or fails when it got no answer in 3 s.
# -Q only measures: chronyd then never steps, slews or tunes the clock (its log says "Disabled
# control of system clock"; with -x besides, for good measure). "maxsamples 1" ends it after
# its first sample, and "iburst" sends that request at once: one request a run (three without
# maxsamples), and a second only when the first went unanswered for 2 s. Its own config in
# DIR (made private, as chronyd wants): its own pid file, no command port and no command socket,
# so that it never meets the upstream chronyd's; the server ports -Q leaves closed.
chronyd_offset_ms() {
  local address=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  chmod 700 "$dir"
  cat >"$dir/chrony.conf" <<CONF
server $address iburst maxsamples 1
pidfile $dir/chronyd.pid
cmdport 0
bindcmdaddress /
logdir $dir
log measurements
CONF
  tempiko_peer chronyd -Q -x -t 3 -u root -f "$dir/chrony.conf" -l "$dir/chronyd.log" \
    </dev/null >/dev/null 2>&1 || true
  # A measurement (the log holds only those that passed the protocol's tests, so an answer
  # without the client's own timestamp is none): its 12th field is the offset in seconds.
  awk '$3 ~ /^[0-9.]+$/ && NF >= 13 { printf "%+.3f\n", $12 * 1000; found = 1; exit }
       END { exit !found }' "$dir/measurements.log" 2>/dev/null
}

# One row of the offsets' table from FILE (one offset in ms a line): the client, the path,
# how many asked, how many answered, the median offset and the largest |offset|, and the
# requests the upstream server counted.
offset_row() {
  local client=$1 path=$2 asked=$3 file=$4 requests=$5
  sort -g "$file" | awk -v c="$client" -v p="$path" -v n="$asked" -v r="$requests" '
    { v[NR] = $1; a = ($1 < 0) ? -$1 : $1; if (a > m) m = a }
    END {
      med = (NR == 0) ? "-" : sprintf("%+.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)
      big = (NR == 0) ? "-" : sprintf("%.3f", m)
      printf "  %-8s %-7s %5d %8d %9s %9s %9d\n", c, p, n, NR, med, big, r }'
}

# How long the window takes to answer one probe call (it reads control 140's text), in ms: a
# Wine process's start and one message to the window thread, which answers late while it
# works through a backlog. Bounded: a window that does not answer in 60 s is said.
window_answer_ms() {
  local start end
  start=$(date +%s%N)
  timeout 60 wine "$probe" text TForm1 "Tempiko！" 140 </dev/null >/dev/null 2>&1 \
    || echo "the probe got no answer" >&2
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# Says how long the client that asked right after the flood (the flood's "then" line) waited;
# unanswered in 1 s, a second client asks 2.5 s later: a relay that paces its upstream
# requests may have spent them on the flood, and gets one back every 2 s.
client_after_flood() {
  local line=$1 gap retry
  gap=$(grep -oP 'gap_ms=\K[0-9.]+' <<<"$line" || echo '?')
  if [[ $line == *" answered "* ]]; then
    echo "a client asking ${gap} ms after the flood's last datagram: answered in" \
      "$(grep -oP 'rtt_ms=\K[0-9.]+' <<<"$line") ms (goal: within 1000 ms)"
    return
  fi
  echo "a client asking ${gap} ms after the flood's last datagram: NO answer within 1000 ms;" \
    "asking again 2.5 s later"
  sleep 2.5
  retry=$(peer_ntp ask "$RELAY" --from "$UPSTREAM" --first-byte 0xE3 --timeout 5 || true)
  if [[ $retry == answered* ]]; then
    echo "  the second try: answered in $(grep -oP 'rtt_ms=\K[0-9.]+' <<<"$retry") ms"
  else
    echo "  the second try: NO answer within 5 s either"
  fi
}
