#!/usr/bin/env bash
# The drawing opcodes that the game never queues (TRI2, LINE, VIEW3D, MATRIX4,
# TRI3, DEPTH), drawn through the OpenGL backend under Wine by the test tool
# draw_opcode_frame.exe and checked by their pixels: the right triangle's right
# angle where it belongs, the line, and the depth test hiding the farther of
# two triangles when it is on and not hiding it when it is off.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
wine_setup

tool="$QUORVEX_WIN_BUILD/test-tools/draw_opcode_frame.exe"
[ -f "$tool" ] || fail "$tool is missing (run scripts/build)"

opcode_frame() { # depth-on | depth-off, then x, y, RRGGBB for each pixel
    local mode=$1 dir wid
    shift
    dir="$WORK/$mode"
    mkdir -p "$dir"
    cp "$tool" "$QUORVEX_WIN_BUILD/SDL2-32.dll" "$dir/"
    start_program "$dir" draw_opcode_frame.exe "$mode"
    wid=$(wait_window "Quorvex / OpenGL" "$(time_left)")
    wait_colors "$wid" "$(time_left)" "the $mode frame" "$@"
    close_and_wait "$wid" "$(time_left)"
    expect_eq "$mode: exit code after a close request" "$APP_RC" 0
    expect_eq "$mode: last line after a close request" "$(line_of -1 "$(log_messages "$dir")")" \
        "Opcode frame window closed"
}

# Both frames: TRI2 red with its right angle at (100, 100), black beyond its
# long side; LINE green along y 100; black where no triangle reaches; the far
# yellow triangle showing below the near blue one.
common=(110 110 FF0000 290 290 000000 500 100 00FF00 480 384 000000 672 470 FFFF00)
opcode_frame depth-on "${common[@]}" 672 400 0000FF
opcode_frame depth-off "${common[@]}" 672 400 FFFF00
echo "opengl_opcodes_test: passed"
