#!/usr/bin/env bash
# A program under Wine (the x86-64 quorvex-software.exe unless told otherwise)
# beside a second window, as a player goes between them: Ctrl held in the game
# and let go in the other window, with a chord pressed there, leaves the game
# typing as before; a drag in the transcript let go below the window ends
# there, and the selection no longer follows the pointer; after a click in the
# game the other window gets its own clicks, so the game holds no mouse
# capture once its buttons are up; and Alt+F4 closes the game. Frames are
# matched against those the native frame composer makes from the same input.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
wine_setup

entry_x=600 entry_y=702 # in the command line, past the end of its text
# A drag in the transcript: its start, a point on its way, where it is let go
# (below the window) and where the pointer goes afterwards, all in the
# window's own pixels.
from_x=40 from_y=33
via_x=300 via_y=48
out_x=400 out_y=900
back_x=600 back_y=78

compose_frames "ACCEPT
type loo
frame typed
CLICK 1 $entry_x $entry_y
DRAG_END 1 $entry_x $entry_y
type k
ACCEPT
frame looked
CLICK 1 $from_x $from_y
POINTER 0 $via_x $via_y
POINTER 0 $out_x $out_y
DRAG_END 1 $out_x $out_y
POINTER 0 $back_x $back_y
frame dragged_out"

start_game focus
focus_window "$wid"
xdotool type --delay 30 loo || fail "could not type"
expect_frame "$wid" typed

# The other window comes once the game's is placed, beside it.
state="$WORK/other.state"
start_tool "$(time_left)" "$state" mouse_probe.exe other "$(windows_path "$state")" "$(time_left)"
read -r _ other_x other_y _ <"$state"

# What the other window has had: "clicks N focus F". It is waited for until
# it comes or the game has settled, each time over.
other_state() { sed 's/^ready [0-9-]* [0-9-]* //' "$state"; }
wait_other() { # state wanted, what did not happen
    local start=$SECONDS start_cpu
    start_cpu=$(program_cpu_ms)
    while [ "$(other_state)" != "$1" ]; do
        if settled_since "$start" "$start_cpu"; then
            screenshot "$wid" "$PWD/wine-artifacts/$TEST_NAME-$3.png"
            fail "$2: the other window has '$(other_state)', not '$1' (image in $PWD/wine-artifacts)"
        fi
        sleep 0.1
    done
}
mkdir -p "$PWD/wine-artifacts"
click_other() { # clicks wanted, what did not happen, name
    xdotool mousemove $((other_x + 120)) $((other_y + 100)) sleep "$HOLD" mousedown 1 \
        sleep "$PRESS_HOLD" mouseup 1 || fail "could not click the other window"
    wait_other "clicks $1 focus 1" "$2" "$3"
}

# 1. Ctrl held in the game, let go in the other window, where Ctrl+V is
# pressed too: back in the game, keys type as before and nothing was pasted.
set_clipboard zz
click "$wid" "$entry_x" "$entry_y"
wait_other "clicks 0 focus 0" "the game did not take the focus from the other window" focus-start
xdotool keydown ctrl || fail "could not press Ctrl"
click_other 1 "a click did not take the focus to the other window" focus-away
xdotool keyup ctrl key ctrl+v || fail "could not press Ctrl+V in the other window"
click "$wid" "$entry_x" "$entry_y"
wait_other "clicks 1 focus 0" "a click in the game did not take the focus back" focus-back
xdotool type --delay 30 k || fail "could not type"
xdotool key Return || fail "could not press Enter"
expect_frame "$wid" looked

# 2. A drag let go outside the window, then the pointer back in with no
# button held.
xdotool mousemove --window "$wid" "$from_x" "$from_y" sleep "$HOLD" mousedown 1 sleep "$PRESS_HOLD" \
    mousemove --window "$wid" "$via_x" "$via_y" sleep "$HOLD" \
    mousemove --window "$wid" "$out_x" "$out_y" sleep "$PRESS_HOLD" mouseup 1 sleep "$HOLD" \
    mousemove --window "$wid" "$back_x" "$back_y" || fail "could not drag out of the window"
expect_frame "$wid" dragged_out

# 3. With its buttons up the game holds no capture: the other window gets
# the next click, and the focus with it.
click_other 2 "the other window did not get a click after the game's drag" capture

# 4. Back in the game, Alt+F4 closes it.
click "$wid" "$entry_x" "$entry_y"
wait_other "clicks 2 focus 0" "a click in the game did not take the focus back" close
expect_clean_close "$run" "$wid" "$(time_left)"
echo "focus_capture_test: passed"
