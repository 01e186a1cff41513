#!/usr/bin/env bash
# The harness against the ends that are no clean end of the program: a
# program killed while the harness looks late, one that crashes, and runs in
# which the harness itself failed and the program gave no code of its own.
# Each is made on purpose; each must fail the test that meets it, saying what
# happened, and only a code that the program's Windows process ended with
# counts as its code.
# ctest-timeout: 420
source "$(dirname "$0")/lib.sh"
wine_setup

# Runs a harness function in a subshell, which a failure ends; sets OUTCOME to
# its status and its stderr.
outcome() { # function, args...
    set +e
    ("$@") 2>"$WORK/outcome.err"
    OUTCOME="$? $(grep '^FAIL ' "$WORK/outcome.err")"
    set -e
}

# 1. Killed while the harness looks late: the reaper is stopped until its
# program's Windows process has been over for longer than the Wine server
# waits before it kills a loader that is slow to leave. The kill is still a kill.
run=$(stage_run_dir killed assets)
start_program "$run" "$PROGRAM"
wait_window "$PROGRAM_TITLE" "$(time_left)" >/dev/null
kill -STOP "$APP_PID"
kill -KILL "$(program_pid)"
end=$((SECONDS + $(time_left)))
until [ -s "$APP_CODE_FILE" ]; do
    [ "$SECONDS" -lt "$end" ] || { kill -CONT "$APP_PID"; fail "the killed program's Windows process did not end"; }
    sleep 0.1
done
# The harness once took a signal death seen 0.4 s after the end for the
# server's kill of a loader slow to leave; this reaper looks a second later.
ended=$(stat -c %Y "$APP_CODE_FILE")
until [ "$(date +%s)" -gt $((ended + 1)) ]; do
    sleep 0.1
done
kill -CONT "$APP_PID"
wait_end "$(time_left)"
expect_eq "a program killed while the harness looked late" "$APP_RC_FROM $APP_RC" "killed 137"
expect_eq "the code its Windows process reported" "$(cat "$APP_CODE_FILE")" 0

# 2. A crash ends the program at once, with no dialog to wait for, and says so.
crash=$(stage_run_dir crash)
cp "$TEST_TOOLS/crash_on_purpose.exe" "$crash/"
limit=$(time_left)
outcome run_program "$crash" crash_on_purpose.exe "$limit"
[[ $OUTCOME =~ ^"1 FAIL [$TEST_NAME]: crash_on_purpose.exe crashed with exception 0xC0000005 after "([0-9]+)" s"$ ]] ||
    fail "a program that crashed: $OUTCOME"
[ "${BASH_REMATCH[1]}" -lt "$limit" ] || fail "a program that crashed took its whole limit: $OUTCOME"

# 3. The harness's own failures, which leave the program no code of its own:
# the loader that starts the exit reporter ends at once, and the reaper fails,
# with an error of its own or where it cannot become a subreaper.
printf '#!/bin/sh\nexit 1\n' >"$WORK/quits"
chmod +x "$WORK/quits"
for status in 1 2; do
    printf 'import sys\nsys.exit(%s)\n' "$status" >"$WORK/reaper-$status"
done
bare=$(stage_run_dir bare)
real_launch=$LAUNCH_WINE real_reaper=$REAPER
LAUNCH_WINE=$WORK/quits
outcome run_program "$bare" "$PROGRAM" "$(time_left)"
[[ $OUTCOME =~ ^"1 FAIL [$TEST_NAME]: $PROGRAM gave no exit code of its Windows process: the exit reporter that started it ended with 1 after " ]] ||
    fail "a loader that ends at once: $OUTCOME"
LAUNCH_WINE=$real_launch
for status in 1 2; do
    REAPER=$WORK/reaper-$status
    outcome run_program "$bare" "$PROGRAM" "$(time_left)"
    [[ $OUTCOME =~ ^"1 FAIL [$TEST_NAME]: the harness's reaper $REAPER ended with $status after "[0-9]+" s and gave no verdict on $PROGRAM"$ ]] ||
        fail "a reaper that ends with $status: $OUTCOME"
done
REAPER=$real_reaper

# The same run with the harness whole: the program's own code, 1 without assets.
run_program "$bare" "$PROGRAM" "$(time_left)"
expect_eq "a run without assets" "$APP_RC_FROM $APP_RC" "program 1"
echo "program_end_test: passed"
