#!/usr/bin/env bash
# The whole terminal over long board time, as `make run` starts it (headless, both simulators) on a
# fresh board root: the main program's and the unit simulator's resident memory at each board day up to 10
# at a high time scale (with --garbage, that share of the simulator's replies garbled from the start), and
# the main program's share of a core while idle at 1x with the launcher.
#   tools/measure-terminal.sh BUILD [--scale N] [--days N (0: no memory run)] [--garbage PCT] [--cpu-seconds N]
# The scaled run leaves the launcher out: at 1000x its 90 s heartbeat is 90 ms of real time, less than
# the main program's start takes, so it would restart the main program for ever. 1000x is about as fast
# as the main program's own watchdog allows (its 300 s are 300 ms of real time for the first paint).
# The board roots go on a memory file system, MEASURE_MEMORY_FS (default /dev/shm), when it is one with
# room: the main program writes its database with syncs, several a board minute, and at 1000x a disk
# whose sync takes 20 ms holds it past its own watchdog, which resets the board. Without one they go under
# $TMPDIR (/tmp), and a few timed database writes there first decide whether the disk allows the scale.
# Prints one line per figure; ends with 1 when the main program restarted or the board rebooted on the
# way (the figures would then belong to another process), when it could not be started, or when the
# disk is too slow for the scale.
set -euo pipefail
build=${1:?build folder}
shift
scale=1000
days=10
cpu_seconds=60
garbage=0
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --days) days=$2; shift 2 ;;
    --cpu-seconds) cpu_seconds=$2; shift 2 ;;
    --garbage) garbage=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
memory_fs=${MEASURE_MEMORY_FS:-/dev/shm}
# Two board roots of about 10 MB each; the database keeps a week of minute rows, a few MB.
need_mb=50
if [ ! -d "$memory_fs" ] || [ ! -w "$memory_fs" ]; then
  not_memory="$memory_fs is no writable folder"
elif [ "$(stat -f -c %T "$memory_fs")" != tmpfs ]; then
  not_memory="$memory_fs is on $(stat -f -c %T "$memory_fs"), no memory file system"
elif [ "$(df -Pk "$memory_fs" | awk 'NR == 2 { print int($4 / 1024) }')" -lt "$need_mb" ]; then
  not_memory="$memory_fs has less than $need_mb MB free"
else
  not_memory=
fi
work=$(mktemp -d "$([ -z "$not_memory" ] && echo "$memory_fs" || echo "${TMPDIR:-/tmp}")/measure-terminal-XXXXXX")
run_pid=
stop_terminal() {
  [ -n "$run_pid" ] || return 0
  kill -- -"$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=
}
cleanup() {
  stop_terminal
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts the terminal on a fresh root at a time scale, with or without the launcher; sets run_pid (its
# own process group) and main.
start_terminal() {
  local root=$work/root-$1
  "$here/make-root.sh" "$build" "$root" > /dev/null
  [ "$2" = launcher ] || rm -f "$root/ResidentFlash/StartUp/Brimcourt.exe"
  PANEL_DISPLAY=headless PANEL_TIME_SCALE=$1 setsid "$here/run-terminal.sh" "$build" "$root" \
    > "$work/run-$1.log" 2>&1 &
  run_pid=$!
  main=
  for _ in $(seq 100); do
    main=$(pgrep -f -x "$root/ResidentFlash/Quellora/Quellora.exe" | head -n 1 || true)
    [ -n "$main" ] && break
    sleep 0.1
  done
  if [ -z "$main" ]; then
    echo "the main program did not start; see:" >&2
    cat "$work/run-$1.log" >&2
    exit 1
  fi
  root_in_use=$root
  sim=$(pgrep -f "^$build/tools/unitsim/unitsim --root $root " | head -n 1 || true)
  # Started once the main screen has switched the backlight for the first time.
  for _ in $(seq 100); do
    [ -s "$root/board/board.log" ] && break
    sleep 0.1
  done
}

still_the_same() {
  if ! kill -0 "$main" 2> /dev/null || [ -e "$root_in_use/board/reboot" ]; then
    echo "the main program $main ended or the board rebooted: $(cat "$root_in_use/board/reboot" 2> /dev/null)" >&2
    [ -z "$not_memory" ] || echo "the board root is in $work ($not_memory), where a database write took" \
      "$write_ms ms before the start: slower ones on the way may have held the main program past its watchdog" >&2
    exit 1
  fi
}

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/${1:-$main}/status" 2> /dev/null || echo "?"; }
# The unit simulator's figure beside the main program's, when it runs.
sim_rss() { [ -z "$sim" ] || echo " (unit simulator $(rss_mb "$sim") MB)"; }
cpu_ticks() { awk "{ print \$14 + \$15 }" "$1/stat"; }

# Memory: sampled at each whole board day; real seconds per board day = 86400 / scale.
measure_memory() {
  start_terminal "$scale" alone
  if [ "$garbage" != 0 ] && [ -n "$sim" ]; then
    echo "garbage $garbage" > "$root_in_use/run/unitsim.ctl"
  fi
  started=$(date +%s.%N)
  echo "resident memory of Quellora at ${scale}x$([ "$garbage" = 0 ] || echo ", garbage $garbage %") (board day 0: $(rss_mb) MB once started)$(sim_rss)"
  for day in $(seq 1 "$days"); do
    due=$(echo "$started + $day * 86400 / $scale" | bc -l)
    while [ "$(echo "$(date +%s.%N) < $due" | bc -l)" = 1 ]; do sleep 0.5; still_the_same; done
    still_the_same
    line="board day $day: $(rss_mb) MB$(sim_rss)"
    if [ "$day" = 1 ] || [ "$day" = "$days" ]; then
      echo "$line  <- after $day board day$([ "$day" = 1 ] || echo s)"
    else
      echo "$line"
    fi
  done
  stop_terminal
  rows=$(sqlite3 -cmd ".timeout 5000" "$root_in_use/ResidentFlash/Quellora/Quellora.db" \
    "select count(*) from t_RealHP;" 2> /dev/null || echo "?")
  echo "minute rows in t_RealHP: $rows (a full week is 10080)"
}

# Idle cost at 1x: after the start has settled, the main program's processor time over a span.
measure_idle() {
  start_terminal 1 launcher
  sleep 20
  still_the_same
  hz=$(getconf CLK_TCK)
  # What a wake-up costs depends on the machine and how busy it is; how often a thread wakes does not.
  wakeups() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "$1/status"; }
  declare -A before woke
  for t in /proc/"$main"/task/*; do
    before[$(basename "$t")]=$(cpu_ticks "$t")
    woke[$(basename "$t")]=$(wakeups "$t")
  done
  first=$(cpu_ticks "/proc/$main")
  sleep "$cpu_seconds"
  still_the_same
  last=$(cpu_ticks "/proc/$main")
  share=$(echo "scale=3; 100 * ($last - $first) / $hz / $cpu_seconds" | bc -l)
  echo "idle share of a core at 1x with the launcher over ${cpu_seconds} s: Quellora ${share} %" \
    "(load average $(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores)"
  for t in /proc/"$main"/task/*; do
    id=$(basename "$t")
    [ -n "${before[$id]:-}" ] || continue
    what=worker
    [ "$id" = "$main" ] && what=GUI
    echo "  thread $id ($what): $(echo "scale=3; 100 * ($(cpu_ticks "$t") - ${before[$id]}) / $hz / $cpu_seconds" | bc -l) %," \
      "$(echo "scale=1; ($(wakeups "$t") - ${woke[$id]}) / $cpu_seconds" | bc -l) wake-ups a second"
  done
}

# One database write where the roots are, as the main program makes it (a transaction with its syncs),
# in milliseconds: the mean of ten.
database_write_ms() {
  local db=$work/probe.db start
  sqlite3 "$db" "create table t(a);"
  start=$(date +%s%N)
  for i in $(seq 10); do echo "insert into t values($i);"; done | sqlite3 "$db"
  printf '%.1f\n' "$(echo "($(date +%s%N) - $start) / 10 / 1000000" | bc -l)"
  rm -f "$db"
}

# A write may hold the main program for 20 board seconds; one of 60 (15 ms syncs at 1000x) resets the
# board within seconds, one of 40 does not.
check_disk() {
  local fastest=1 allowed slower=1
  [ "$days" -gt 0 ] && fastest=$scale
  write_ms=$(database_write_ms)
  allowed=$(echo "20000 / ($write_ms + 0.001)" | bc)
  [ "$fastest" -gt "$allowed" ] || return 0
  # The scale to suggest: a round one, clear of the next probe's spread (1, 2 or 5 times a power of ten).
  while [ $((slower * 10)) -le $((allowed * 9 / 10)) ]; do slower=$((slower * 10)); done
  for m in 5 2 1; do [ $((m * slower)) -gt $((allowed * 9 / 10)) ] || { slower=$((m * slower)); break; }; done
  {
    echo "measure-terminal: not measured: a database write (a transaction and its syncs) takes $write_ms ms" \
      "in $(dirname "$work") ($(stat -f -c %T "$work")), $(echo "$write_ms * $fastest / 1000" | bc) board seconds" \
      "at ${fastest}x: the main program would fall behind with its writes until its own watchdog resets the board."
    [ -z "$not_memory" ] || echo "No memory file system for the board roots: $not_memory."
    if [ $((allowed * 9 / 10)) -ge 1 ]; then
      echo "Point MEASURE_MEMORY_FS at a tmpfs folder with $need_mb MB free, or measure at a scale this disk allows:" \
        "tools/measure-terminal.sh $build --scale $slower (a board day then takes $((86400 / slower / 60)) minutes)."
    else
      echo "Point MEASURE_MEMORY_FS at a tmpfs folder with $need_mb MB free."
    fi
  } >&2
  exit 1
}

# On one line, read whole before anything runs: the script may be edited while it runs.
{ check_disk; [ "$days" -gt 0 ] && measure_memory; measure_idle; exit 0; }
