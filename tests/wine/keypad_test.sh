#!/usr/bin/env bash
# The numeric keypad under Wine, as a player uses it (the x86-64
# quorvex-software.exe unless told otherwise): keypad Enter leaves the splash
# and submits, with Num Lock off the keypad moves the caret, deletes and
# recalls the history, with Num Lock on it types digits and the point, and
# with Shift it selects; Shift and Ctrl alone never paste or copy. What
# the command line holds is read back through the clipboard (Ctrl+A, Ctrl+C).
# ctest-timeout: 1020
source "$(dirname "$0")/lib.sh"
wine_setup

run=$(stage_run_dir keypad assets)
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"

# Xvfb starts with Num Lock off; the X server's lock state is what Wine follows.
num_lock_on() {
    "$PYTHON" - <<'PY'
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XkbGetIndicatorState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_uint)]
dpy = x11.XOpenDisplay(None)
state = ctypes.c_uint()
# The core keyboard's indicators; bit 1 is Num Lock.
x11.XkbGetIndicatorState(dpy, 0x100, ctypes.byref(state))
sys.exit(0 if state.value & 2 else 1)
PY
}

press "$wid" KP_Enter
wait_log_line "$run" "Enter accepted: splash -> gameplay" "$(time_left)"

# Num Lock off: Home, End, Left, Right and Delete of the keypad edit the line.
! num_lock_on || fail "Num Lock is on at the start"
focus_window "$wid"
xdotool type --delay 30 abcdef
press "$wid" KP_Home X KP_End Y KP_Left KP_Left Z KP_Right KP_Delete
expect_eq "the line edited with the keypad" "$(command_line "$run" "$wid")" XabcdeZf

# Keypad Enter submits the line, keypad Up brings it back from the history,
# which keeps a line as it was read, in capitals.
press "$wid" KP_Enter
expect_eq "the line after keypad Enter" "$(command_line "$run" "$wid")" ""
press "$wid" KP_Up
expect_eq "the line recalled with keypad Up" "$(command_line "$run" "$wid")" XABCDEZF

# Num Lock on: the same keys type what is printed on them.
press "$wid" ctrl+a BackSpace Num_Lock
num_lock_on || fail "Num Lock did not turn on"
press "$wid" KP_End KP_Down KP_Delete KP_Insert
expect_eq "digits typed with Num Lock on" "$(command_line "$run" "$wid")" 12.0

# With Num Lock on, Shift makes the keypad's keys the navigation keys again, so
# they select, and Ctrl with keypad 0 copies.
press "$wid" ctrl+a BackSpace
xdotool type --delay 30 abcdef
xdotool keydown Shift_L key --delay 60 KP_Left KP_Left KP_Delete KP_Home keyup Shift_L
copy_with "$run" "$wid" "Ctrl with keypad 0" ctrl+KP_Insert
expect_eq "the selection made with Shift and the keypad" \
    "$(xclip -o -selection clipboard 2>/dev/null)" abcd

# Shift with keypad 0 pastes once. Its press comes as Insert and its release as
# keypad 0, so the system may go on reporting Insert as held: Shift or Ctrl
# alone must not make a chord of it. Each is held until the window has been
# drawn anew twice (the caret blinks, the clock runs), so the program has
# looked at the keys while it was held.
held_through_passes() { # key
    local shots=0 a="$WORK/line-a.png" b="$WORK/line-b.png"
    xdotool keydown "$1"
    screenshot "$wid" "$a"
    while [ "$shots" -lt 2 ]; do
        [ "$(time_left)" -gt 1 ] || fail "the command line did not blink while $1 was held"
        sleep 0.1
        screenshot "$wid" "$b"
        [ "$(pixel_difference "$a" "$b")" = 0 ] || { shots=$((shots + 1)); mv "$b" "$a"; }
    done
    xdotool keyup "$1"
}
press "$wid" End
set_clipboard q
pastes=$(log_count "$run" "Input shortcut dispatched: Paste")
copies_made=$(log_count "$run" "Input shortcut dispatched: Copy")
xdotool keydown Shift_L keydown KP_Insert keyup Shift_L keyup KP_Insert
wait_log_count "$run" "Input shortcut dispatched: Paste" $((pastes + 1)) "$(time_left)"
held_through_passes Shift_L
held_through_passes Control_L
xdotool type e
expect_eq "the line after Shift with keypad 0, then Shift and Ctrl alone" "$(command_line "$run" "$wid")" abcdqe
expect_eq "pastes" "$(log_count "$run" "Input shortcut dispatched: Paste")" $((pastes + 1))
# The one copy is the command line's own read-back.
expect_eq "copies" "$(log_count "$run" "Input shortcut dispatched: Copy")" $((copies_made + 1))
press "$wid" Num_Lock

expect_clean_close "$run" "$wid" "$(time_left)"
echo "keypad_test: $PROGRAM passed"
