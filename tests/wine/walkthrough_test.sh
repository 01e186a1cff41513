#!/usr/bin/env bash
# The winning game typed into a program under Wine (the x86-64
# quorvex-software.exe unless told otherwise), from the help splash to the
# final tally, which the saved transcript must hold.
# The route is the one the native walkthrough test plays on the same data.
# Beside the whole parallel test run the D3D11 program has needed three
# minutes for it, so the limit leaves room.
# ctest-timeout: 780
source "$(dirname "$0")/lib.sh"
wine_setup

route_source="$QUORVEX_REPO_ROOT/tests/unit/adventure/walkthrough_test.cpp"
[ -f "$route_source" ] || fail "the route $route_source is missing"
# Its table rows read {"COMMAND", room, text}; the winning JUMP follows them.
mapfile -t route < <(sed -n 's/^ *{"\([A-Z][A-Z ]*\)", [0-9]*, [0-9]*},.*$/\1/p' "$route_source")
[ "${#route[@]}" -ge 50 ] || fail "only ${#route[@]} commands found in $route_source"
route+=(JUMP)

start_game walkthrough

# Typed without pauses, as a quick typist would: each key is a window event of
# its own, so nothing is lost while the program draws. (xdotool types a newline
# as Linefeed, which no keyboard's Enter sends, so Return is pressed by name.)
focus_window "$wid"
for command in "${route[@]}"; do
    xdotool type --delay 8 "$command" && xdotool key Return || fail "could not type '$command'"
done

# After the tally the command line takes no more commands, so the panel is
# opened with its key; its Save button saves the default slot. A loaded machine
# may still be working through the typed route long after the typing ended, and
# the panel shows only once it has taken all of it.
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
click_panel_button "$wid" save
wait_log_line "$run" "Save OK slot=autosave path=$(save_directory "$run")/autosave.json" "$(time_left)"
doc="$run/save/autosave.json"
expect_eq "ended" "$(save_value "$doc" ended)" true
expect_eq "turns" "$(save_value "$doc" turns)" "${#route[@]}"
# The winning jump clears the screen: the tally is the whole transcript.
expected=$(printf '%s\n' "$(text_of "$run" 71)6$(text_of "$run" 72)" \
    "$(text_of "$run" 73)120$(text_of "$run" 74)" \
    "$(text_of "$run" 52)" "$(text_of "$run" 54)" "$(text_of "$run" 61)")
expect_eq "final tally" "$(save_lines "$doc")" "$expected"
click_panel_button "$wid" close
screenshot "$wid" "$WORK/tally.png"

stop_program
echo "walkthrough_test: passed (${#route[@]} commands)"
