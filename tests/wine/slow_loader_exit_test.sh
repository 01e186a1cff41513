#!/usr/bin/env bash
# A program whose Unix loader is slow to leave after its Windows process ended,
# as a loaded machine or emulation can make it: a preloaded library
# (slow_loader_exit.c) adds 2 s to the way out of every Quorvex program's
# loader, and the Wine server kills such a loader (SIGKILL) half a second after
# the process ended. The loader's status is then 137, but the harness still
# reads the code the program ended with, from a run to its end and from a
# close request, and still tells a program killed before it ended. ctest runs
# it with the x86-64 loader and the 32-bit one.
# ctest-timeout: 3300
source "$(dirname "$0")/lib.sh"
wine_setup

library=${QUORVEX_SLOW_EXIT_LIBRARY:?set QUORVEX_SLOW_EXIT_LIBRARY to the preloaded library}
for arch in x86_64 i386; do
    [ -f "${library/\$LIB/lib/$arch-linux-gnu}" ] ||
        fail "${library/\$LIB/lib/$arch-linux-gnu} is missing (build the native tree)"
done
# ld.so picks the library of each process's own kind for $LIB.
export QUORVEX_WINE_PRELOAD=$library


# 1. Started by the loader alone, as the harness once did, the program's run
# to its end reads as a SIGKILL. That is what the library is for; without it
# this test would show nothing.
bare=$(stage_run_dir bare)
for attempt in 1 2 3; do
    from=$(file_size "$WORK/program.out")
    set +e
    (cd "$bare" && LD_PRELOAD=$library exec timeout -k 5 "$(time_left)" "${WINE_LAUNCH[@]}" "$WINE" "$bare/$PROGRAM") \
        >>"$WORK/program.out" 2>&1
    status=$?
    set -e
    wine_failed_since "$WORK/program.out" "$from" || break
    harness_note "Wine start failed ($PROGRAM, attempt $attempt of 3): $WINE_FAILURE; starting it again"
done
expect_eq "the last line of the loader's own run" "$(line_of -1 "$(log_messages "$bare")")" \
    "ERROR: packaged assets not located from cwd/executable"
expect_eq "the status of the loader that was slow to leave" "$status" 137

# The program's loader, as the harness started it, was slow to leave too.
expect_slow_exit() { # what
    grep -qx "late 9" "$APP_RESULT_FILE" ||
        fail "$1: no loader was killed after the program ended: $(cat "$APP_RESULT_FILE")"
}

# 2. The same run through the harness: the program's own code.
run_program "$bare" "$PROGRAM" "$(time_left)"
expect_eq "exit code without assets" "$APP_RC" 1
expect_slow_exit "a run to its end"

# 3. A close request, and the clean end after it.
run=$(stage_run_dir game assets)
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
expect_clean_close "$run" "$wid" "$(time_left)"
expect_slow_exit "a close request"

# 4. A program killed before it ended is no program that returned 0, which is
# what its Windows process reports then. What tells the two apart runs outside
# Wine, so the emulated loader, whose every start takes minutes, skips it.
if [ "$SLOW" = 0 ]; then
    run=$(stage_run_dir killed assets)
    start_program "$run" "$PROGRAM"
    wait_window "$PROGRAM_TITLE" "$(time_left)" >/dev/null
    kill -KILL "$(program_pid)"
    wait_end "$(time_left)"
    expect_eq "where the exit code of a killed program came from" "$APP_RC_FROM" killed
    expect_eq "exit code of a killed program" "$APP_RC" 137
fi
echo "slow_loader_exit_test: $PROGRAM passed"
