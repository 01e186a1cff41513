#!/usr/bin/env bash
# A shipped program (ctest runs the i686 ones, under 32-bit Wine on qemu's
# emulation) started from a folder laid out as a Windows user copies it: the
# program, SDL2-32.dll beside it, data/, microcode/ and style/. Its whole
# start-up log to the first frame, the splash pixel for pixel against the
# natively composed frame, one command pasted from the X clipboard, copied back
# to it, played and saved from the panel, and a close request ending the run
# cleanly.
# ctest-timeout: 1500
source "$(dirname "$0")/lib.sh"
wine_setup
compose_splash

# Under emulation the start of a Wine process alone takes one to several
# minutes, more on a busy machine; after that the program keeps up with input.
start_secs=60 step_secs=30
[ "$SLOW" = 1 ] && start_secs=1200 step_secs=120

run=$(stage_run_dir shipped assets)
[ -f "$run/SDL2-32.dll" ] || fail "no SDL2-32.dll in $QUORVEX_WIN_BUILD (run scripts/setup, then scripts/build)"
started=$SECONDS
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$start_secs")
wait_log_line "$run" "Initial frame rendered successfully" "$start_secs"
first_frame=$((SECONDS - started))
expect_eq "window size" "$(window_size "$wid")" "$CLIENT_SIZE"
expect_first_frame_log "$run"
matched=$(expect_splash "$wid")

press "$wid" Return
wait_log_line "$run" "Enter accepted: splash -> gameplay" "$step_secs"
# The clipboard both ways, by the keyboard alone (an emulated program reads the
# mouse only once a slow loop pass): the command comes in by Ctrl+V, goes out
# again by Ctrl+A, Ctrl+C over another text on the X clipboard, and is played,
# so the transcript check below finds its reply. Nothing is typed between the
# paste and Enter: under emulation, letters typed just after a chord were once
# seen with Ctrl still held, and dropped.
command="take mat"
set_clipboard "$command"
press "$wid" ctrl+v
wait_log_line "$run" "Clipboard: pasted into input field" "$step_secs"
set_clipboard "not from the game"
press "$wid" ctrl+a ctrl+c
wait_log_line "$run" "Clipboard: copied input selection (${#command} bytes)" "$step_secs"
# Wine may take the X clipboard over a moment after the program's copy.
clip=""
for _ in $(seq 1 "$step_secs"); do
    clip=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || clip=""
    [ "$clip" = "$command" ] && break
    sleep 1
done
expect_eq "the X clipboard after copying the command line" "$clip" "$command"
press "$wid" Return

# The panel from its key, and its Save button.
press "$wid" Tab
wait_panel "$wid" "$step_secs"
save_dir=$(save_directory "$run")
click_panel_button "$wid" save
wait_log_line "$run" "Save OK slot=autosave path=$save_dir/autosave.json" "$step_secs"
doc="$run/save/autosave.json"
[ -f "$doc" ] || fail "no save document at $doc"
expect_eq "document lines" "$(tr -cd '\n' <"$doc" | wc -c)" 19
expect_eq "turns after one command" "$(save_value "$doc" turns)" 1
lines=$(save_lines "$doc")
[[ "$(line_of 1 "$lines")" == "You are in the gatehouse"* ]] ||
    fail "the transcript does not open with the first room: '$(line_of 1 "$lines")'"
grep -qF "$(text_of "$run" 18)" <<<"$lines" || fail "the reply to TAKE MAT is not in the transcript"

expect_clean_close "$run" "$wid" "$step_secs"
echo "shipped_program_test: $PROGRAM passed (first frame after $first_frame s;" \
    "splash frames matched:$matched)"
