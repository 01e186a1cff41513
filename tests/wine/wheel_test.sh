#!/usr/bin/env bash
# The mouse wheel over the output pane of a program under Wine (the x86-64
# quorvex-software.exe unless told otherwise), read from the screen: each
# notch scrolls one line, the same notches back return to the bottom, and
# notches past the bottom or on the Save / Load panel change nothing. Every
# frame is matched against the one the native frame composer makes from the
# same input. quorvex-software.exe also gets the parts of a notch that a
# fine-grained wheel sends, which X never makes, posted by mouse_probe.exe.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
wine_setup

# Enough LOOKs to fill the transcript well past one pane; the pointer rests
# over the pane, where the wheel scrolls it.
looks=8
pane_x=480 pane_y=300
script="ACCEPT"
for ((i = 0; i < looks; i++)); do script+=$'\ntype look\nACCEPT'; done
script+="
POINTER 0 $pane_x $pane_y
frame bottom
SCROLL_UP
frame up1
SCROLL_UP
frame up2
SCROLL_UP
frame up3
SCROLL_DOWN
SCROLL_DOWN
SCROLL_DOWN
OPEN_SAVE
frame panel"
compose_frames "$script"

start_game wheel
for ((i = 0; i < looks; i++)); do type_line "$wid" look; done
xdotool mousemove --window "$wid" "$pane_x" "$pane_y" || fail "could not move the pointer"
expect_frame "$wid" bottom

# One notch at a time, each seen on the screen before the next: the program
# reads the wheel's count once a pass, and notches of one pass make one step.
notch() { # up | down, then the frame it must show
    local button=4
    [ "$1" = down ] && button=5
    xdotool click "$button" || fail "could not turn the wheel $1"
    expect_frame "$wid" "$2"
}

notch up up1
notch up up2
notch up up3
notch down up2
notch down up1
notch down bottom
notch up up1
notch up up2
notch down up1
notch down bottom
# Past the bottom nothing moves.
xdotool click 5 click 5 || fail "could not turn the wheel down"
expect_frame_stays "$wid" bottom

if [ "$PROGRAM" = quorvex-software.exe ]; then
    # Parts of a notch add up to whole notches, and what is left of one stays
    # for the next message: 40 + 40 is not yet a step, the third 40 is, and
    # 60 then -60 make none.
    wheel() { # deltas...
        rm -f "$WORK/wheel.result"
        run_tool "$(time_left)" mouse_probe.exe wheel "$(windows_path "$WORK/wheel.result")" \
            "$PROGRAM_TITLE" "$@"
        expect_eq "mouse_probe.exe wheel $*" "$(cat "$WORK/wheel.result" 2>/dev/null)" "posted $#"
    }
    wheel 40 40
    expect_frame_stays "$wid" bottom
    wheel 40
    expect_frame "$wid" up1
    wheel 60
    expect_frame_stays "$wid" up1
    wheel -60
    expect_frame_stays "$wid" up1
    wheel -120
    expect_frame "$wid" bottom
fi

# The wheel does nothing on the Save / Load panel.
press "$wid" Tab
expect_frame "$wid" panel
xdotool click 4 || fail "could not turn the wheel up"
expect_frame_stays "$wid" panel
press "$wid" Escape
expect_frame "$wid" bottom

expect_clean_close "$run" "$wid" "$(time_left)"
echo "wheel_test: passed"
