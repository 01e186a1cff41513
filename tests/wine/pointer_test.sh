#!/usr/bin/env bash
# The pointer over a program under Wine (the x86-64 quorvex-software.exe
# unless told otherwise): it shows the arrow, and the middle button, which the
# shipped mouse microcode leaves unbound, changes nothing on the screen, on
# the transcript or in the command line, clicked or dragged. With a microcode
# that binds it as the left button is bound, a middle click places the caret
# as a left click does and opens no menu. Frames are matched against those the
# native frame composer makes from the same input.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
wine_setup

entry_y=702 # the command line's row
caret_x=60  # a column of its text, between two of its characters

# The arrow as Wine shows it here (its image comes from the X cursor theme):
# over a test tool's window whose class cursor is the arrow. The tool's
# window goes before the game starts, since it would cover part of it.
x_cursor() {
    "$PYTHON" "$HARNESS_DIR/x_cursor.py" "$@" 2>"$WORK/x_cursor.err" ||
        fail "cannot read the X cursor: $(cat "$WORK/x_cursor.err")"
}
xdotool mousemove 1270 1010 || fail "could not move the pointer"
bare=$(x_cursor)
start_tool "$(time_left)" "$WORK/arrow.ready" mouse_probe.exe arrow "$(windows_path "$WORK/arrow.ready")" \
    "$(time_left)"
read -r _ ref_x ref_y <"$WORK/arrow.ready"
xdotool mousemove $((ref_x + 100)) $((ref_y + 100)) || fail "could not move the pointer"
# Wine sets it a moment after the pointer moves in; should the arrow look
# like the bare screen's cursor, the wait ends after a while all the same.
arrow=$bare
end=$((SECONDS + 10 * SETTLE_SECS))
while [ "$arrow" = "$bare" ] && [ "$SECONDS" -lt "$end" ]; do
    sleep 0.1
    arrow=$(x_cursor)
done
[ "$arrow" != "$bare" ] || harness_note "the arrow looks like the bare screen's cursor: $bare"
kill "$TOOL_PID" 2>/dev/null
wait "$TOOL_PID" 2>/dev/null || true

compose_frames "ACCEPT
type abcdefgh
frame typed
CLICK 1 $caret_x $entry_y
DRAG_END 1 $caret_x $entry_y
frame clicked"

# 1. The shipped microcode.
start_game shipped
focus_window "$wid"
xdotool type --delay 30 abcdefgh || fail "could not type"
expect_frame "$wid" typed

# The pointer over the window is the arrow; Wine sets it once the pointer
# moves in, so it is read until it is or the program has settled.
xdotool mousemove --window "$wid" 400 300 || fail "could not move the pointer"
cursor_is_arrow() { [ "$(x_cursor)" = "$arrow" ]; }
if ! settle_until cursor_is_arrow; then
    seen=$(x_cursor)
    mkdir -p "$PWD/wine-artifacts"
    x_cursor --ppm "$PWD/wine-artifacts/$TEST_NAME-cursor.ppm" >/dev/null
    fail "the pointer over the window is not the arrow: got $seen, the arrow is $arrow (image in $PWD/wine-artifacts)"
fi

# The middle button: clicks and drags on the transcript and in the command line.
click "$wid" 300 200 2
expect_frame_stays "$wid" typed
click "$wid" "$caret_x" "$entry_y" 2
expect_frame_stays "$wid" typed
drag "$wid" 40 "$entry_y" 200 "$entry_y" 2
expect_frame_stays "$wid" typed
drag "$wid" 100 100 600 150 2
expect_frame_stays "$wid" typed
expect_clean_close "$run" "$wid" "$(time_left)"

# 2. The middle button bound to the left button's actions.
run=$(stage_run_dir middle assets)
printf '\nMOUSE|4|CLICK\nRELEASE|4|DRAG_END\n' >>"$run/microcode/mouse.mcode"
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
press "$wid" Return
xdotool type --delay 30 abcdefgh || fail "could not type"
expect_frame "$wid" typed
click "$wid" "$caret_x" "$entry_y" 2
expect_frame "$wid" clicked
expect_clean_close "$run" "$wid" "$(time_left)"
echo "pointer_test: passed"
