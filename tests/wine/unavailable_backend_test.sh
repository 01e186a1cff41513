#!/usr/bin/env bash
# A shipped program whose presentation is not built yet (ctest runs the i686
# quorvex-opengl.exe and quorvex-d3d11.exe, under 32-bit Wine on qemu's
# emulation), started from a folder laid out as a Windows user copies it: it
# reads the data, then stops at start-up with fault 14 and exit code 2.
# ctest-timeout: 1500
source "$(dirname "$0")/lib.sh"
wine_setup

start_secs=60
[ "$SLOW" = 1 ] && start_secs=1200

run=$(stage_run_dir shipped assets)
[ -f "$run/SDL2-32.dll" ] || fail "no SDL2-32.dll in $QUORVEX_WIN_BUILD (run scripts/setup, then scripts/build)"
started=$SECONDS
run_program "$run" "$PROGRAM" "$start_secs"
expect_eq "exit code" "$APP_RC" 2
reason="$BACKEND_NAME backend not available in this build"
expect_startup_to_backend "$run"
EXPECTED+=(
    "ERROR: ostra start fault=14 $reason"
    "ERROR: ostra graphics initialization: $BACKEND_NAME fault=14 $reason"
)
expect_log_lines "$run"
echo "unavailable_backend_test: $PROGRAM passed (ended after $((SECONDS - started)) s)"
