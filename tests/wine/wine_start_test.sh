#!/usr/bin/env bash
# The harness against Wine's own failed starts, made on purpose by stand-ins
# for the Wine loader: a session whose first process never starts is booted
# again, also with the boot's output a pipe, which no process of the session
# may keep open; a session that never boots fails after its attempts, saying
# why; a program that Wine could not start is started again, and one that
# started and then failed is reported as it failed, not started again.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
wine_setup

# What Wine prints when a process's shared user data page is taken (by its
# brk heap, here): the process ends with 1 before it ever ran. The stand-ins
# mark it, so that a start that real Wine failed beside them, which a busy
# machine sees now and then, is told apart from theirs.
teb_failure="err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018 (made on purpose)"

# Notes the starts in FILE that real Wine failed beside the stand-ins, and
# prints how many there were; the stand-ins' own are counted by the checks.
note_real_failures() { # file
    local real
    real=$(grep 'Wine start failed' "$1" | grep -vF "(made on purpose)") || true
    [ -z "$real" ] || harness_note "real Wine failed a start beside the stand-in: $real"
    grep -c . <<<"$real" || true
}

# $WORK/NAME: a loader whose first FAILS calls print MESSAGE and exit 1, leaving
# no process, and whose later calls run REAL; NAME.calls counts the calls.
stand_in() { # name, real loader, fails, message
    cat >"$WORK/$1" <<EOF
#!/bin/sh
calls=\$((\$(cat "$WORK/$1.calls" 2>/dev/null || echo 0) + 1))
echo \$calls >"$WORK/$1.calls"
if [ \$calls -le $3 ]; then
    [ -z "$4" ] || echo "$4" >&2
    exit 1
fi
exec "$2" "\$@"
EOF
    chmod +x "$WORK/$1"
}
calls() { cat "$WORK/$1.calls"; }
banners() { log_count "$1" "---- Quorvex v1 r47 startup ----"; }
real_wine64=$WINE64 real_launch=$LAUNCH_WINE

# 1. Every first start ends leaving no process, without a word: three boots,
# then the failure with the reason.
stop_wine_session
stand_in never "$real_wine64" 99 ""
WINE64="$WORK/never"
set +e
(start_wine_session) 2>"$WORK/never.err"
rc=$?
set -e
expect_eq "a session that never boots: exit code" "$rc" 1
expect_eq "a session that never boots: first starts" "$(calls never)" 3
expect_eq "a session that never boots: notes" "$(grep -c '^\[.*\] Wine start failed (session, attempt [12] of 3)' "$WORK/never.err")" 2
grep -qxF "FAIL [$TEST_NAME]: Wine start failed (session) 3 times: no services.exe runs after the session's first start" \
    "$WORK/never.err" || fail "a session that never boots: no failure with its reason: $(cat "$WORK/never.err")"

# 2. The first start fails with Wine's message, and the boot's output is a pipe,
# as a `$(...)` would make it. The pipe ends with the boot, or the reader gives
# up at the test's own limit.
stand_in once "$real_wine64" 1 "$teb_failure"
WINE64="$WORK/once"
mkfifo "$WORK/boot.pipe"
(start_wine_session) >"$WORK/boot.pipe" 2>&1 &
boot=$!
set +e
timeout "$(time_left)" cat "$WORK/boot.pipe" >"$WORK/boot.err"
read_rc=$?
[ "$read_rc" -ne 124 ] || kill "$boot"
wait "$boot"
boot_rc=$?
set -e
[ "$read_rc" -ne 124 ] || fail "the session's processes kept the boot's pipe open: $(cat "$WORK/boot.err")"
[ "$boot_rc" -eq 0 ] || fail "a boot after a failed first start ended with $boot_rc: $(cat "$WORK/boot.err")"
expect_eq "a boot after a failed first start: notes of its failure" \
    "$(grep -c "Wine start failed.*$teb_failure" "$WORK/boot.err")" 1
note_real_failures "$WORK/boot.err" >/dev/null
grep -qF "Wine start failed (session, attempt 1 of 3): $teb_failure; booting the session again" "$WORK/boot.err" ||
    fail "a boot after a failed first start: no note with Wine's message: $(cat "$WORK/boot.err")"
[ -n "$(session_pids services.exe)" ] || fail "a boot after a failed first start: no services.exe runs"
WINE64=$real_wine64

# 3. The program's first start fails: it is started again, and runs to its
# first frame and a clean close.
stand_in program_once "$real_launch" 1 "$teb_failure"
LAUNCH_WINE="$WORK/program_once"
run=$(stage_run_dir retried assets)
: >"$WORK/notes"
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
expect_clean_close "$run" "$wid" "$(time_left)"
real=$(note_real_failures "$WORK/notes")
expect_eq "a program after a failed start: starts" "$(calls program_once)" $((2 + real))
expect_eq "a program after a failed start: runs in its log" "$(banners "$run")" 1
expect_eq "a program after a failed start: notes of its failure" "$(grep -F "(made on purpose)" "$WORK/notes")" \
    "[$TEST_NAME] Wine start failed ($PROGRAM, attempt 1 of 3): $teb_failure; starting it again"

# 4. A program that started and failed, with Wine's message in its output too:
# it wrote its log, so it is not started again.
printf '#!/bin/sh\necho "%s" >&2\nexec "%s" "$@"\n' "$teb_failure" "$real_launch" >"$WORK/noisy"
chmod +x "$WORK/noisy"
LAUNCH_WINE="$WORK/noisy"
run=$(stage_run_dir bad_csv assets)
: >"$WORK/notes"
run_program "$run" "$PROGRAM" "$(time_left)" no-such-folder
expect_eq "a bad CSV folder: exit code" "$APP_RC" 1
expect_eq "a bad CSV folder: last line" "$(line_of -1 "$(log_messages "$run")")" "ERROR: CSV data initialization"
expect_eq "a bad CSV folder: runs in its log" "$(banners "$run")" 1
expect_eq "a bad CSV folder: notes of its message" "$(grep -F "(made on purpose)" "$WORK/notes" || true)" ""
note_real_failures "$WORK/notes" >/dev/null
LAUNCH_WINE=$real_launch
echo "wine_start_test: passed"
