#!/usr/bin/env bash
# The x86-64 quorvex-software.exe under Wine with the shipped data: its window,
# the whole start-up log, and the first frames pixel for pixel against the help
# splash composed natively on the Software backend's framebuffer. Then the
# start-ups that a bad graphics microcode, style or backend name stops.
# ctest-timeout: 240
source "$(dirname "$0")/lib.sh"
wine_setup

composer=${QUORVEX_FRAME_COMPOSER:-$QUORVEX_REPO_ROOT/build/native/compose_splash_frame}
[ -x "$composer" ] || fail "the native frame composer $composer is missing (build the native tree)"
"$composer" "$QUORVEX_REPO_ROOT" "$WORK" >"$WORK/composer.out" 2>&1 ||
    fail "the native frame composer failed: $(cat "$WORK/composer.out")"

# 1. The shipped data: every start-up line in order, then the window.
run=$(stage_run_dir shipped assets)
start_program "$run" quorvex-software.exe
wid=$(wait_window "Quorvex / Software" 60)
wait_log_line "$run" "Initial frame rendered successfully" 30
expect_eq "window size" "$(window_size "$wid")" "960x768"

msgs=$(log_messages "$run")
win="Z:$(tr / '\\' <<<"$run")"
lower() { tr '[:upper:]/' '[:lower:]\\'; }
expected=(
    "---- Quorvex v1 r47 startup ----"
    "cwd=$win"
    "exeDir=$win"
    "Windows console at entry=none"
    "launchCommand=$win\\quorvex-software.exe"
    "assets=."
    "csvDirectory=./data/csv"
)
for kind in PATH SYMB FONT HELP TEXT FLAG ROOM VERB NOUN ITEM; do
    expected+=("CSV OK $kind: # rows file=./data/csv/$kind.CSV")
done
expected+=(
    "CSV dataset ready: 10 tables validated"
    "Action microcode compiled"
    "CSS microcode compiled"
    "backend requested=Software"
    "ostra graphics opened successfully"
    "Input microcode compiled"
    "localSaveDirectory=$win\\save"
    "Help splash state initialized; awaiting Enter"
    "Initial frame rendered successfully"
)
expect_eq "start-up line count" "$(wc -l <<<"$msgs")" "${#expected[@]}"
for i in "${!expected[@]}"; do
    got=$(line_of $((i + 1)) "$msgs")
    want=${expected[$i]}
    case $want in
    cwd=* | exeDir=* | launchCommand=* | localSaveDirectory=*)
        # Wine may report a path in either letter case and with either separator.
        got=$(lower <<<"$got")
        want=$(lower <<<"$want")
        ;;
    "CSV OK "*) got=$(sed -E 's/: [0-9]+ rows /: # rows /' <<<"$got") ;;
    esac
    expect_eq "start-up line $((i + 1))" "$got" "$want"
done

# The caret blinks with the clock, so a screenshot shows one of two frames.
# A frame is copied to the window in one piece, but a capture can still fall
# between two blits; a few tries settle it.
matched=""
for try in 1 2 3 4 5 6; do
    screenshot "$wid" "$WORK/splash-$try.png"
    for phase in on off; do
        if [ "$(pixel_difference "$WORK/splash-$try.png" "$WORK/splash-caret-$phase.ppm")" = 0 ]; then
            matched="$matched $phase"
        fi
    done
    [[ "$matched" == *on* && "$matched" == *off* ]] && break
    sleep 0.3
done
[ -n "$matched" ] || expect_same_image "the splash window against the composed frame" \
    "$WORK/splash-1.png" "$WORK/splash-caret-off.ppm"

close_window "$wid"
wait_program 30
expect_eq "exit code after a close request" "$APP_RC" 0
expect_eq "last line after a close request" "$(line_of -1 "$(log_messages "$run")")" \
    "Graphics window closed; ostra shutdown"

# 2. Start-ups that end before or at the window. Each row: a name, what is done
# to a fresh copy of the assets, the arguments, the exit code and the last
# lines expected (a trailing "*" matches any backend message).
bad_run() { # name, setup function, expected code, expected last lines...
    local name=$1 setup=$2 code=$3
    shift 3
    local dir
    dir=$(stage_run_dir "$name" assets)
    "$setup" "$dir"
    run_program "$dir" quorvex-software.exe 60 "${ARGS[@]}"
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
    "backend requested=Software" "ERROR: ostra start fault=11 *" \
    "ERROR: ostra graphics initialization: Software fault=11 *"
same_message invalid_graphics 11

# As root every file is readable, so there the run drops the two capabilities
# that let root read past a file's permissions. The wineserver opens the files
# for its clients, so it is restarted under the same limits and afterwards again.
saved_wine=$WINE
restart_wineserver() { "$WINESERVER" -k 2>/dev/null || true; timeout 20 "$WINESERVER" -w || true; }
if [ "$(id -u)" = 0 ]; then
    nodac="$WORK/wine-without-dac"
    printf '#!/bin/sh\nexec setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search %s "$@"\n' \
        "$WINE" >"$nodac"
    chmod +x "$nodac"
    restart_wineserver
    WINE=$nodac
fi
bad_run unreadable_graphics unreadable_graphics 2 \
    "backend requested=Software" "ERROR: ostra start fault=10 *" \
    "ERROR: ostra graphics initialization: Software fault=10 *"
same_message unreadable_graphics 10
WINE=$saved_wine
restart_wineserver

bad_run missing_graphics missing_graphics 1 \
    "ERROR: packaged assets not located from cwd/executable"
expect_eq "missing_graphics: line count" "$(wc -l <<<"$LAST_MSGS")" 5

bad_run rejected_style rejected_style 2 "Action microcode compiled" "ERROR: native CSS microcode"

# An empty first argument reads as absent: the CSV directory is the default.
ARGS=("" opengl)
bad_run other_backend nothing 2 \
    "CSS microcode compiled" "backend requested=OPENGL" "ERROR: ostra start fault=13 *" \
    "ERROR: ostra graphics initialization: OPENGL fault=13 *"
same_message other_backend 13
grep -qxF "csvDirectory=./data/csv" <<<"$LAST_MSGS" || fail "other_backend: no default CSV directory line"

echo "window_test: passed (splash frames matched:$matched)"
