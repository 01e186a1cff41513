#!/usr/bin/env bash
# A program under Wine (the x86-64 quorvex-software.exe unless told otherwise)
# with the shipped data: its window, the whole start-up log, and the first
# frames pixel for pixel against the help splash composed natively on the
# Software backend's framebuffer. Then the start-ups that a bad graphics
# microcode, style or backend name stops.
# ctest-timeout: 1320
source "$(dirname "$0")/lib.sh"
wine_setup

compose_splash

# 1. The shipped data: every start-up line in order, then the window.
run=$(stage_run_dir shipped assets)
start_program "$run" "$PROGRAM"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
expect_eq "window size" "$(window_size "$wid")" "960x768"
expect_first_frame_log "$run"
matched=$(expect_splash "$wid")

expect_clean_close "$run" "$wid" "$(time_left)"

# 2. Start-ups that end before or at the window. Each row: a name, what is done
# to a fresh copy of the assets, the arguments, the exit code and the last
# lines expected (a trailing "*" matches any backend message).
bad_run() { # name, setup function, expected code, expected last lines...
    local name=$1 setup=$2 code=$3
    shift 3
    local dir
    dir=$(stage_run_dir "$name" assets)
    "$setup" "$dir"
    run_program "$dir" "$PROGRAM" "$(time_left)" "${ARGS[@]}"
    expect_eq "$name: exit code" "$APP_RC" "$code"
    local msgs n=$# i=0 line got
    msgs=$(log_messages "$dir")
    for line in "$@"; do
        got=$(line_of $((i - n)) "$msgs")
        if [[ "$line" == *'*' ]]; then
            [[ "$got" == "${line%\*}"* ]] || fail "$name: line $((i - n)) is '$got', expected '${line%\*}...'"
        else
            expect_eq "$name: line $((i - n))" "$got" "$line"
        fi
        i=$((i + 1))
    done
    LAST_MSGS=$msgs
}

# The backend message of the two fault lines must be the same text.
same_message() { # name, fault
    local a b
    a=$(line_of -2 "$LAST_MSGS")
    b=$(line_of -1 "$LAST_MSGS")
    expect_eq "$1: backend message" "${b##* fault=$2 }" "${a#ERROR: ostra start fault=$2 }"
}

invalid_graphics() { printf 'VERSION|3\r\nCLEAR|1\r\nRECT|2\r\nPRESENT|3\r\n' >"$1/microcode/graphics.mcode"; }
unreadable_graphics() { chmod 000 "$1/microcode/graphics.mcode"; }
missing_graphics() { rm "$1/microcode/graphics.mcode"; }
rejected_style() { printf 'VERSION|2\r\n' >"$1/style/native-css.mcode"; }
nothing() { :; }

ARGS=()
bad_run invalid_graphics invalid_graphics 2 \
    "backend requested=$BACKEND_NAME" "ERROR: ostra start fault=11 *" \
    "ERROR: ostra graphics initialization: $BACKEND_NAME fault=11 *"
same_message invalid_graphics 11

# As root every file is readable, so there the run drops the two capabilities
# that let root read past a file's permissions. The wineserver opens the files
# for its clients, so the session is started anew under the same limits and
# afterwards again.
saved_wine=$WINE
if [ "$(id -u)" = 0 ]; then
    drop_dac="--inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search"
    # shellcheck disable=SC2086 # the two options are words of their own
    without_dac() { setpriv $drop_dac "$@"; }
    nodac="$WORK/wine-without-dac"
    printf '#!/bin/sh\nexec setpriv %s %s "$@"\n' "$drop_dac" "$WINE" >"$nodac"
    chmod +x "$nodac"
    stop_wine_session
    start_wine_session without_dac
    WINE=$nodac
fi
bad_run unreadable_graphics unreadable_graphics 2 \
    "backend requested=$BACKEND_NAME" "ERROR: ostra start fault=10 *" \
    "ERROR: ostra graphics initialization: $BACKEND_NAME fault=10 *"
same_message unreadable_graphics 10
if [ "$WINE" != "$saved_wine" ]; then
    WINE=$saved_wine
    stop_wine_session
    start_wine_session
fi

bad_run missing_graphics missing_graphics 1 \
    "ERROR: packaged assets not located from cwd/executable"
expect_eq "missing_graphics: line count" "$(wc -l <<<"$LAST_MSGS")" 5

bad_run rejected_style rejected_style 2 "Action microcode compiled" "ERROR: native CSS microcode"

# An empty first argument reads as absent: the CSV directory is the default.
# The backend asked for is one the program does not have.
other=OpenGL
[ "$BACKEND_NAME" = OpenGL ] && other=D3D11
ARGS=("" "$(tr '[:upper:]' '[:lower:]' <<<"$other")")
bad_run other_backend nothing 2 \
    "CSS microcode compiled" "backend requested=${other^^}" "ERROR: ostra start fault=13 *" \
    "ERROR: ostra graphics initialization: ${other^^} fault=13 *"
same_message other_backend 13
grep -qxF "csvDirectory=./data/csv" <<<"$LAST_MSGS" || fail "other_backend: no default CSV directory line"

echo "window_test: passed (splash frames matched:$matched)"
