#!/usr/bin/env bash
# Figures of the x86-64 quorvex-software.exe under Wine (not a test): the CPU
# time of the program and of all Wine processes while it idles on the help
# splash for 10 s, and how soon a typed key shows in the window.
#
#   QUORVEX_WIN_BUILD=build/win-x86_64 QUORVEX_REPO_ROOT=. tools/wine_figures.sh
source "$(dirname "$0")/../tests/wine/lib.sh"
wine_setup

run=$(stage_run_dir figures assets)
start_program "$run" quorvex-software.exe
wid=$(wait_window "Quorvex / Software" 60)
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
sleep 2

ticks() { # pids: their user and system time in clock ticks
    local t=0 p
    for p in "$@"; do
        [ -r "/proc/$p/stat" ] && t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat")))
    done
    echo "$t"
}
# The wineserver and the prefix's service processes work for the program too.
wine_pids=$(ps -eo pid,args | awk -v w="$WORK" \
    'index($0, "wineserver64") || index($0, "C:\\windows") || index($0, w) {print $1}')
prog=$(program_pid)
p0=$(ticks "$prog")
w0=$(ticks $wine_pids)
t0=$(date +%s.%N)
sleep 10
p1=$(ticks "$prog")
w1=$(ticks $wine_pids)
t1=$(date +%s.%N)
"$PYTHON" - "$t0" "$t1" "$p0" "$p1" "$w0" "$w1" "$(getconf CLK_TCK)" <<'PY'
import sys
t0, t1, p0, p1, w0, w1, hz = map(float, sys.argv[1:])
wall = t1 - t0
print(f"idle on the splash for {wall:.2f} s: the program used {(p1 - p0) / hz:.2f} CPU s "
      f"({100 * (p1 - p0) / hz / wall:.2f} % of one core); all Wine processes "
      f"{(w1 - w0) / hz:.2f} CPU s ({100 * (w1 - w0) / hz / wall:.2f} %)")
PY

# Typed keys: a region just right of the caret's place on an empty command
# line, where the first character is drawn.
press "$wid" Return
"$PYTHON" "$(dirname "$0")/key_latency.py" "$wid" 60 692 8 24 10
stop_program
