#!/usr/bin/env bash
# A program under Wine (the x86-64 quorvex-software.exe unless told otherwise)
# beside a second window, as a player goes between them:
# 1. Ctrl held in the game and let go in the other window, with a chord
#    pressed there, leaves the game typing as before;
# 2. a drag in the transcript, whose selection follows the pointer, let go
#    below the window ends there: the selection no longer follows;
# 3. after a press and release of any button in the game the other window
#    gets its own clicks, so the game holds no mouse capture once its buttons
#    are up; the right button opens the context menu as it goes down;
# 4. a clipboard chord acts again when its key stays down and Ctrl, or Shift,
#    is pressed once more;
# 5. Alt+F4 closes the game.
# Frames are matched against those the native frame composer makes from the
# same input.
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
menu_x=300 menu_y=200 # a right click in the transcript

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
frame dragging
POINTER 0 $out_x $out_y
DRAG_END 1 $out_x $out_y
POINTER 0 $back_x $back_y
frame dragged_out
CONTEXT_MENU 2 $menu_x $menu_y
frame menu"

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
other_state_is() { [ "$(other_state)" = "$1" ]; }
wait_other() { # state wanted, what did not happen, name of the screenshot
    settle_until other_state_is "$1" && return 0
    screenshot "$wid" "$PWD/wine-artifacts/$TEST_NAME-$3.png"
    fail "$2: the other window has '$(other_state)', not '$1' (image in $PWD/wine-artifacts)"
}
mkdir -p "$PWD/wine-artifacts"
# The game lets its capture go only once its window thread has taken the
# release, and until then a press anywhere is the game's: a window thread
# woken late on a busy machine is given that time before a click elsewhere,
# as a player's second click comes later than a script's.
let_game_settle() {
    settle_until false || true
}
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
let_game_settle
xdotool keydown ctrl || fail "could not press Ctrl"
click_other 1 "a click did not take the focus to the other window" focus-away
xdotool keyup ctrl key ctrl+v || fail "could not press Ctrl+V in the other window"
click "$wid" "$entry_x" "$entry_y"
wait_other "clicks 1 focus 0" "a click in the game did not take the focus back" focus-back
xdotool type --delay 30 k || fail "could not type"
xdotool key Return || fail "could not press Enter"
expect_frame "$wid" looked

# 2. A drag, whose selection follows the pointer while the button is down, let
# go outside the window; then the pointer back in with no button held.
xdotool mousemove --window "$wid" "$from_x" "$from_y" sleep "$HOLD" mousedown 1 sleep "$PRESS_HOLD" \
    mousemove --window "$wid" "$via_x" "$via_y" || fail "could not start a drag"
expect_frame "$wid" dragging
xdotool mousemove --window "$wid" "$out_x" "$out_y" sleep "$PRESS_HOLD" mouseup 1 sleep "$HOLD" \
    mousemove --window "$wid" "$back_x" "$back_y" || fail "could not drag out of the window"
expect_frame "$wid" dragged_out

# 3. With its buttons up the game holds no capture: the other window gets
# the next click, and the focus with it.
click_other 2 "the other window did not get a click after the game's drag" capture

# The right button opens the context menu as it goes down, and lets the
# capture go as it comes up.
xdotool mousemove --window "$wid" "$menu_x" "$menu_y" sleep "$HOLD" mousedown 3 ||
    fail "could not press the right button"
wait_other "clicks 2 focus 0" "a right click in the game did not take the focus back" menu-start
expect_frame "$wid" menu
xdotool mouseup 3 || fail "could not let the right button go"
let_game_settle
click_other 3 "the other window did not get a click after the game's context menu" menu-capture

# The middle button, which the shipped microcode leaves unbound, lets the
# capture go as well.
xdotool mousemove --window "$wid" "$menu_x" "$menu_y" sleep "$HOLD" mousedown 2 sleep "$PRESS_HOLD" \
    mouseup 2 || fail "could not click the middle button"
wait_other "clicks 3 focus 0" "a middle click in the game did not take the focus back" middle-start
let_game_settle
click_other 4 "the other window did not get a click after the game's middle click" middle-capture

# 4. Back in the game, a chord key held while Ctrl (or Shift, for Insert) is
# let go and pressed again: the second press makes no key event of a chord,
# so only the game's check of the keys held at that moment can act on it.
# Each act is a line of the log, where the chord in the other window of part
# 1 left none.
click "$wid" "$entry_x" "$entry_y"
wait_other "clicks 4 focus 0" "a click in the game did not take the focus back" chords
paste="Input shortcut dispatched: Paste"
copy="Input shortcut dispatched: Copy"
expect_eq "pastes after Ctrl+V in the other window" "$(log_count "$run" "$paste")" 0
modifier_again() { # modifier, key, log line, count of it wanted
    xdotool keydown "$1" keydown "$2" sleep "$PRESS_HOLD" keyup "$1" sleep "$PRESS_HOLD" \
        keydown "$1" sleep "$PRESS_HOLD" keyup "$1" keyup "$2" || fail "could not press $1+$2"
    settle_until logged_at_least "$3" "$4" ||
        fail "$2 held with $1 pressed twice: the log has $(log_count "$run" "$3") of '$3', not $4"
}
logged_at_least() { # line, count
    [ "$(log_count "$run" "$1")" -ge "$2" ]
}
modifier_again ctrl a "Input shortcut dispatched: Select All" 2
modifier_again ctrl c "$copy" 2
modifier_again ctrl v "$paste" 2
modifier_again ctrl Insert "$copy" 4
modifier_again shift Insert "$paste" 4

# 5. Alt+F4 closes it.
expect_clean_close "$run" "$wid" "$(time_left)"
echo "focus_capture_test: passed"
