# Typing and the mouse, as a player does them.
#
#   focus_window WID                   gives the window the keyboard focus
#   click WID X Y [BUTTON]             a press and release at window pixel (X, Y)
#   drag WID X0 Y0 X1 Y1 [BUTTON]      a drag between two pixels (left button
#                                      unless told)
#   type_line WID TEXT                 types TEXT, then Enter
#   press WID KEY...                   xdotool key names, one after another
# Keys go through the X test extension to the focused window, as real key
# presses do; sent events (xdotool --window) would be marked synthetic.

focus_window() { # wid
    local top=$1
    [ -f "$WORK/toplevel-$1" ] && top=$(cat "$WORK/toplevel-$1")
    xdotool windowfocus --sync "$top" || fail "could not focus window $top"
}

# The program reads the mouse once a loop pass, so a press and its release are
# held apart for longer than a pass; a quicker click would never be seen. The
# press is held longest: on a busy machine Wine's window thread may take the
# press and the release from the X server together when it wakes late, and
# they then fall between the same two readings. An emulated program's passes
# are slower.
HOLD=0.1
PRESS_HOLD=0.3
if [ "$SLOW" = 1 ]; then
    HOLD=0.5
    PRESS_HOLD=1
fi
click() { # wid, x, y, [button]
    xdotool mousemove --window "$1" "$2" "$3" sleep "$HOLD" mousedown "${4:-1}" sleep "$PRESS_HOLD" \
        mouseup "${4:-1}" || fail "could not click at ($2, $3)"
    sleep "$HOLD"
}

drag() { # wid, x0, y0, x1, y1, [button]
    local button=${6:-1}
    xdotool mousemove --window "$1" "$2" "$3" sleep "$HOLD" mousedown "$button" sleep "$PRESS_HOLD" \
        mousemove --window "$1" $((($2 + $4) / 2)) $((($3 + $5) / 2)) sleep "$HOLD" \
        mousemove --window "$1" "$4" "$5" sleep "$PRESS_HOLD" mouseup "$button" || fail "could not drag"
    sleep "$HOLD"
}

type_line() { # wid, text
    focus_window "$1"
    xdotool type --delay 30 -- "$2" || fail "could not type '$2'"
    xdotool key Return || fail "could not press Enter"
    sleep 0.2
}

press() { # wid, key...
    local wid=$1
    shift
    focus_window "$wid"
    xdotool key --delay 60 "$@" || fail "could not press $*"
    sleep 0.2
}
