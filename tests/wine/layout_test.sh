#!/usr/bin/env bash
# The clipboard chords on a French keyboard under Wine (the x86-64
# quorvex-software.exe unless told otherwise). On AZERTY the key labelled A
# sits where QWERTY has Q. Ctrl with it selects all every time, however
# briefly it is pressed, so Ctrl+A, Ctrl+C copies the command line twice in a
# row; and Ctrl+V pastes. Shift let go before Alt, as Alt+Shift is, is let go.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
wine_setup

# A layout set with setxkbmap stays only on an X server that does not reset
# when its last client leaves (Xvfb runs with -noreset); otherwise it would be
# dropped without a word and the test would run on QWERTY.
setxkbmap fr || fail "setxkbmap could not set the French layout"
expect_eq "the display's keyboard layout" \
    "$(setxkbmap -query | awk '$1 == "layout:" {print $2}')" fr

start_game layout

# xdotool presses each key by the symbol on it in the display's layout, so
# ctrl+a is Ctrl with the key labelled A, and its press lasts a few ms.
focus_window "$wid"
xdotool type --delay 30 hello
for round in 1 2; do
    set_clipboard "not copied"
    selected=$(log_count "$run" "Input shortcut dispatched: Select All")
    expect_eq "the line copied with Ctrl+A, Ctrl+C (time $round)" \
        "$(command_line "$run" "$wid")" hello
    expect_eq "Select All dispatches (time $round)" \
        "$(log_count "$run" "Input shortcut dispatched: Select All")" $((selected + 1))
    press "$wid" End
done
press "$wid" ctrl+v
expect_eq "the line after End and Ctrl+V" "$(command_line "$run" "$wid")" hellohello

# Shift let go while Alt is still down, as in Alt+Shift, the chord that
# switches layouts on Windows: Shift is up again, so Left moves the caret
# and selects nothing.
press "$wid" End
xdotool keydown shift sleep "$HOLD" keydown alt sleep "$HOLD" keyup shift sleep "$HOLD" keyup alt ||
    fail "could not press Alt+Shift"
press "$wid" Left Left
xdotool type X || fail "could not type"
expect_eq "the line after End, Alt+Shift, Left, Left and X" "$(command_line "$run" "$wid")" hellohelXlo

expect_clean_close "$run" "$wid" "$(time_left)"
echo "layout_test: $PROGRAM passed"
