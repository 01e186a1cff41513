#!/usr/bin/env bash
# An SDL program (quorvex-opengl.exe or quorvex-d3d11.exe) under Wine on the
# start-up paths that fail after SDL has opened its window: a keyboard
# microcode that the input compiler refuses, and (D3D11 only) no Direct3D 11 in
# Wine. Each ends with exit code 2 and its reason as the log's last lines; the
# window it showed is gone and no crash dialog came up.
# ctest-timeout: 480
source "$(dirname "$0")/lib.sh"
wine_setup

# The windows on the display come and go within a second, too quickly to be
# caught by looking for them, so the root window's substructure is watched
# instead. A property change of our own marks where the watch begins and, once
# the program has ended, that every event up to then has been read.
XEV_PID=""
sync_watch() {
    local seen i
    seen=$(grep -c '(QUORVEX_SYNC)' "$WORK/xev.out" || true)
    # The first mark may come before xev has asked for the events, so it is
    # made again until it shows.
    for i in $(seq 1 100); do
        xprop -root -f QUORVEX_SYNC 32c -set QUORVEX_SYNC "$i" || fail "could not set a root property"
        sleep 0.2
        [ "$(grep -c '(QUORVEX_SYNC)' "$WORK/xev.out" || true)" -gt "$seen" ] && return 0
    done
    fail "the window watch did not see its mark within 20 s"
}

watch_windows() {
    : >"$WORK/xev.out"
    stdbuf -oL xev -root -event substructure -event property >"$WORK/xev.out" 2>&1 &
    XEV_PID=$!
    sync_watch
}

# The top-level windows (not override-redirect) that were mapped during the
# watch, one id a line.
shown_windows() {
    sync_watch
    kill "$XEV_PID" 2>/dev/null
    wait "$XEV_PID" 2>/dev/null || true
    XEV_PID=""
    awk '/^MapNotify event/ { map = 1; next }
         map && /override NO/ { w = $4; sub(/,$/, "", w); if (!(w in seen)) print w; seen[w] = 1 }
         { map = 0 }' "$WORK/xev.out"
}

# After the run: it showed a window, which is gone (the X server may take a
# moment to let go of the windows of a client that has just ended), none with
# its title is left, and no crash dialog or debugger came up (Wine's crash
# dialog is a window of winedbg, which would still be running).
expect_window_gone() { # case
    local shown w i
    shown=$(shown_windows)
    [ -n "$shown" ] || fail "$1: the program showed no window"
    for w in $shown; do
        for i in $(seq 1 50); do
            xwininfo -id "$w" >/dev/null 2>&1 || continue 2
            sleep 0.2
        done
        fail "$1: the window $w that the program showed is still there"
    done
    [ -z "$(xdotool search --name "^${PROGRAM_TITLE}\$" 2>/dev/null)" ] ||
        fail "$1: a window titled '$PROGRAM_TITLE' is still there"
    local visible
    visible=$({ xdotool search --onlyvisible --name . 2>/dev/null || true; } | while read -r w; do
        xdotool getwindowname "$w" 2>/dev/null; done)
    [ -z "$visible" ] || fail "$1: windows still shown after the run: $visible"
    local pid
    for pid in $(session_pids winedbg); do
        fail "$1: winedbg is running: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    done
    return 0
}

# 1. The SDL window is open when keyboard.mcode is compiled; a version the
# compiler does not know makes it refuse the file.
run=$(stage_run_dir bad_keyboard assets)
keyboard="$run/microcode/keyboard.mcode"
sed -i 's/^VERSION|1\r\{0,1\}$/VERSION|2/' "$keyboard"
grep -qx 'VERSION|2' "$keyboard" || fail "no VERSION|1 line to break in $keyboard"
watch_windows
run_program "$run" "$PROGRAM" "$(time_left)"
expect_eq "bad keyboard microcode: exit code" "$APP_RC" 2
expect_startup_to_backend "$run"
EXPECTED+=(
    "ostra graphics opened successfully"
    "ERROR: input microcode"
)
expect_log_lines "$run"
expect_window_gone "bad keyboard microcode"

# 2. Wine without Direct3D 11: SDL still lists its direct3d11 render driver,
# but creating the renderer fails to load d3d11.dll, and SDL's error text is
# the reason. Its tail is the system's message for the missing module, which
# is Wine's wording and not SDL's, so only SDL's part is fixed.
if [ "$PROGRAM" = quorvex-d3d11.exe ]; then
    run=$(stage_run_dir no_d3d11 assets)
    watch_windows
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d11=" run_program "$run" "$PROGRAM" "$(time_left)"
    expect_eq "no Direct3D 11: exit code" "$APP_RC" 2
    message=$(line_of -1 "$(log_messages "$run")")
    message=${message#"ERROR: ostra graphics initialization: D3D11 fault=14 "}
    [[ "$message" == "Failed loading d3d11.dll: "?* ]] ||
        fail "no Direct3D 11: the last line's message '$message' does not begin 'Failed loading d3d11.dll: '"
    expect_startup_to_backend "$run"
    EXPECTED+=(
        "ERROR: ostra start fault=14 $message"
        "ERROR: ostra graphics initialization: D3D11 fault=14 $message"
    )
    expect_log_lines "$run"
    expect_window_gone "no Direct3D 11"
fi
echo "sdl_startup_test: $PROGRAM passed"
