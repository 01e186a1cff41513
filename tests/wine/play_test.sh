#!/usr/bin/env bash
# A player at a program under Wine (the x86-64 quorvex-software.exe unless
# told otherwise), with the real keyboard, mouse and X clipboard: start play,
# type commands, recall one, copy output text out and paste text in (chord and
# context menu), work the Save / Load panel's buttons, and quit through the
# window's close request.
# ctest-timeout: 900
source "$(dirname "$0")/lib.sh"
wine_setup

# Window pixels of the panel's slot field and rows, which sit at fixed heights.
slot_field_y=285
slot_row_y() { echo $((354 + 21 * $1 + 10)); }
entry_y=702   # the command line's row, below the output pane
row0_y=33     # the first text row of the output pane

# The frames of the first commands and of the panel they open, as the native
# composer plays the same input.
compose_frames "ACCEPT
type take mat
ACCEPT
type look
ACCEPT
HISTORY_UP
ACCEPT
frame recalled
type save
ACCEPT
frame panel"

run=$(stage_run_dir play assets)
saves="$run/save"
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"

# The save folder as the program names it in its log lines.
save_dir=$(save_directory "$run")
press "$wid" Return
wait_log_line "$run" "Enter accepted: splash -> gameplay" "$(time_left)"

# Two commands, then the second again from the history.
type_line "$wid" "take mat"
type_line "$wid" "look"
press "$wid" Up Return
expect_frame "$wid" recalled

# A panel word opens the panel; its slot field starts as "autosave".
type_line "$wid" "save"
expect_frame "$wid" panel
panel_outcome "$run" "$wid" save "Save OK slot=autosave path=$save_dir/autosave.json"
doc="$saves/autosave.json"
[ -f "$doc" ] || fail "no save document at $doc"
expect_eq "document lines" "$(tr -cd '\n' <"$doc" | wc -c)" 19
expect_eq "turns after three commands" "$(save_value "$doc" turns)" 3
lines=$(save_lines "$doc")
room=$(line_of 1 "$lines")
[[ "$room" == "You are in the gatehouse"* ]] || fail "the transcript does not open with the first room: '$room'"
expect_eq "room descriptions (play, LOOK, recalled LOOK)" "$(grep -cxF -- "$room" <<<"$lines")" 3
grep -qF "$(text_of "$run" 18)" <<<"$lines" || fail "the reply to TAKE MAT is not in the transcript"
click_panel_button "$wid" close

# Copy: drag over the first output row from its left edge past its end, then
# Ctrl+C. The clipboard then holds the start of the first transcript line.
drag "$wid" 22 "$row0_y" 935 "$row0_y"
press "$wid" ctrl+c
wait_log_line "$run" "Input shortcut dispatched: Copy" "$(time_left)"
copied=$(log_messages "$run" | sed -n 's/^Clipboard: copied output selection (\([0-9]*\) bytes)$/\1/p' | tail -n 1)
[ -n "$copied" ] || fail "no output copy line in the log"
clip=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r') || fail "the X clipboard is empty"
expect_eq "copied bytes" "${#clip}" "$copied"
[ "${#clip}" -ge 20 ] || fail "the copied text is too short: '$clip'"
[[ "$room" == "$clip"* ]] || fail "the clipboard '$clip' is not the start of '$room'"

# Paste with Ctrl+V: a line break in the clipboard becomes a blank.
set_clipboard $'take\r\nkey'
press "$wid" ctrl+v
wait_log_line "$run" "Clipboard: pasted into input field" "$(time_left)"
press "$wid" Return
# Paste through the context menu of the command line: right click, then the
# third entry (Paste); the menu is kept inside the window above the pointer.
set_clipboard "unlock door"
click "$wid" 300 "$entry_y" 3
click "$wid" 400 $((766 - 102 + 80))
wait_log_count "$run" "Clipboard: pasted into input field" 2 "$(time_left)"
press "$wid" Return

# The panel from its key (Tab): save the game as slot e2e.
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
press "$wid" ctrl+a
xdotool type --delay 30 e2e
panel_outcome "$run" "$wid" save "Save OK slot=e2e path=$save_dir/e2e.json"
e2e="$saves/e2e.json"
[ -f "$e2e" ] || fail "no save document at $e2e"
lines=$(save_lines "$e2e")
# TAKE KEY answers OK; the pasted line break became a blank between the words.
grep -qxF -- "$(text_of "$run" 48)" <<<"$lines" || fail "the pasted TAKE KEY was not played"
grep -qxF -- "$(text_of "$run" 93)" <<<"$lines" || fail "the pasted UNLOCK DOOR was not played"
expect_eq "turns of e2e" "$(save_value "$e2e" turns)" 5

# Go on playing, then load e2e back (picked from the slot list: autosave, e2e).
click_panel_button "$wid" close
type_line "$wid" "n"
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
click "$wid" 300 "$slot_field_y"
click "$wid" 300 "$(slot_row_y 0)"
click "$wid" 300 "$(slot_row_y 1)"
panel_outcome "$run" "$wid" load "Load OK slot=e2e"
# Saving the loaded game again keeps the first save as backup 1: both hold
# the same game, without the move north.
panel_outcome "$run" "$wid" save "Save OK slot=e2e path=$save_dir/e2e.json" 2
[ -f "$e2e.bak1" ] || fail "the second save of e2e made no backup"
expect_eq "loaded turns" "$(save_value "$e2e" turns)" 5
expect_eq "loaded transcript" "$(save_lines "$e2e")" "$(save_lines "$e2e.bak1")"

# Delete the slot (its backup stays), then reset to a new game.
panel_outcome "$run" "$wid" delete "Deleted local slot=e2e.json"
[ ! -e "$e2e" ] || fail "e2e.json is still there after Delete"
[ -f "$e2e.bak1" ] || fail "Delete removed the backup"
panel_outcome "$run" "$wid" reset "Save OK slot=autosave path=$save_dir/autosave.json" 2
[ -f "$doc.bak1" ] || fail "the reset's autosave made no backup of the first one"
expect_eq "turns after Reset" "$(save_value "$doc" turns)" 0
expect_eq "screen after Reset" "$(save_value "$doc" screenMode)" '"help"'
screenshot "$wid" "$WORK/panel-after-reset.png"
click_panel_button "$wid" close

expect_clean_close "$run" "$wid" "$(time_left)"
echo "play_test: passed"
