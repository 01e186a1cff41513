#!/usr/bin/env bash
# An input flood at a program under Wine (the x86-64 quorvex-software.exe
# unless told otherwise): more than 512 input actions reach one pass of the
# main loop. The pass's input is dropped with one warning, and the next command
# is played as usual.
#
# A flood that big needs a stalled loop: the window thread takes keys as they
# come and the loop empties its queue every pass, a key at a time being far
# slower than a pass. So the main thread (the process's first) is held still
# while the keys arrive, as a long stall would hold it, then let go. The keys go
# in rounds of 48 held down together and then released, so that the window
# library's event queue (press and release each take an entry) holds more than
# 512 presses when the loop wakes.
#
# The main thread is let go once the window library has taken every key of
# the flood: Wine's message tracing, kept to WM_KEYUP, logs the return of the
# window procedure that records each release, and a round's releases come
# after its presses. An answered X ping
# would show only that Wine had read the keys, not that its window thread had
# handed them on, one message at a time.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
# The trace of the program's own dispatches of WM_KEYUP alone, not of
# DefWindowProc's.
USER_REGISTRY=('[Software\\Wine\\Debug]' '"SpyInclude"="WM_KEYUP"' '"SpyExcludeDWP"="1"')
wine_setup

export WINEDEBUG=$WINEDEBUG,+message
start_game flood

keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
    minus equal bracketleft bracketright semicolon apostrophe grave backslash comma period
    slash space)
flood=(xdotool)
for round in $(seq 1 12); do
    flood+=(keydown --delay 0 "${keys[@]}" keyup --delay 0 "${keys[@]}")
done
releases=$((12 * ${#keys[@]}))
flood_from=$(file_size "$WORK/program.out")
released() { # how many WM_KEYUP dispatches have returned since the flood began
    tail -c +"$((flood_from + 1))" "$WORK/program.out" | grep -c '" \[0101\] WM_KEYUP returned' || true
}
# The flood and the wait for its releases, run while the main thread is held.
cat >"$WORK/flood.sh" <<EOF
WORK=$WORK flood_from=$flood_from
$(declare -f released)
${flood[*]} || exit 1
end=\$((SECONDS + $(time_left)))
until [ "\$(released)" -ge $releases ]; do
    [ "\$SECONDS" -lt "\$end" ] || exit 1
    sleep 0.1
done
EOF
focus_window "$wid"
main_thread=$(program_pid)
"$PYTHON" "$HARNESS_DIR/hold_thread.py" "$main_thread" "$(time_left)" bash "$WORK/flood.sh" ||
    fail "could not hold the main thread of process $main_thread during the flood, or the window library took only $(released) of its $releases key releases"

warning="WARN: input event queue overflow; discarded frame and recovered"
wait_log_line "$run" "$warning" "$(time_left)"
type_line "$wid" "look"
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
click_panel_button "$wid" save
wait_log_line "$run" "Save OK slot=autosave path=$(save_directory "$run")/autosave.json" "$(time_left)"
expect_eq "overflow warnings" "$(log_count "$run" "$warning")" 1

# The flood left nothing on the command line: LOOK alone was played.
doc="$run/save/autosave.json"
expect_eq "turns after the flood" "$(save_value "$doc" turns)" 1
lines=$(save_lines "$doc")
expect_eq "room descriptions (play, LOOK)" "$(grep -cxF -- "$(line_of 1 "$lines")" <<<"$lines")" 2

expect_clean_close "$run" "$wid" "$(time_left)"
echo "flood_test: passed"
