#!/usr/bin/env bash
# The slot-name field of the x86-64 quorvex-software.exe under Wine, with the
# real keyboard and mouse: a click in a name that has scrolled sideways places
# the caret and selects nothing, and a name that Windows keeps for a device
# (CON) is saved to a file of its own.
# ctest-timeout: 420
source "$(dirname "$0")/lib.sh"
wine_setup

slot_field_y=285

run=$(stage_run_dir slot_field assets)
start_program "$run" quorvex-software.exe
wid=$(wait_window "Quorvex / Software" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
save_dir=$(save_directory "$run")
press "$wid" Return
wait_log_line "$run" "Enter accepted: splash -> gameplay" "$(time_left)"

# A 40-character name shows only its last 22 characters; a click some way into
# them, held as a player holds it, then X typed: the name grows by the X alone.
name=abcdefghijabcdefghijabcdefghijabcdefghij
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
press "$wid" ctrl+a
xdotool type --delay 30 "$name"
click "$wid" $(($(panel_left) + 24 + 100)) "$slot_field_y"
press "$wid" X
click_panel_button "$wid" save
saved=""
secs=$(time_left)
end=$((SECONDS + secs))
while :; do
    saved=$(log_messages "$run" | sed -n 's/^Save OK slot=\([^ ]*\) path=.*$/\1/p' | tail -n 1)
    [ -n "$saved" ] || [ "$SECONDS" -ge "$end" ] && break
    sleep 0.1
done
[ -n "$saved" ] || fail "the log shows no save within $secs s"
expect_eq "length of the saved name" "${#saved}" $((${#name} + 1))
expect_eq "the saved name without its X" "${saved/X/}" "$name"
[ -f "$run/save/$saved.json" ] || fail "no save document for the slot $saved"

# CON is a device on Windows: the slot is saved as CON_ instead.
press "$wid" ctrl+a
xdotool type --delay 30 CON
click_panel_button "$wid" save
wait_log_line "$run" "Save OK slot=CON_ path=$save_dir/CON_.json" "$(time_left)"
[ -f "$run/save/CON_.json" ] || fail "no save document CON_.json"
click_panel_button "$wid" close

expect_clean_close "$run" "$wid" "$(time_left)"
echo "slot_field_test: passed"
