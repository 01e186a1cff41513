#!/usr/bin/env bash
# Start-up of a program under Wine (the x86-64 quorvex-software.exe unless
# told otherwise), up to the data-set load: the exit codes and the start-up
# log, byte for byte where it is fixed.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
wine_setup

# What every run's log opens with; the two paths are Wine's view of the folder.
check_opening() { # messages, run folder
    local win
    win=$(windows_path "$2")
    expect_eq "banner" "$(line_of 1 "$1")" "---- Quorvex v1 r47 startup ----"
    expect_eq "working directory line" "$(line_of 2 "$1" | tr '[:upper:]' '[:lower:]')" \
        "$(tr '[:upper:]' '[:lower:]' <<<"cwd=$win")"
    # The executable directory may be written with either separator.
    expect_eq "executable directory line" "$(line_of 3 "$1" | tr '[:upper:]/' '[:lower:]\\')" \
        "$(tr '[:upper:]' '[:lower:]' <<<"exeDir=$win")"
    expect_eq "console line" "$(line_of 4 "$1")" "Windows console at entry=none"
}

# 1. Nothing but the programs: no asset root from the working directory or any
# of the executable's parents.
bare=$(stage_run_dir bare)
run_program "$bare" "$PROGRAM" "$(time_left)"
msgs=$(log_messages "$bare")
expect_eq "exit code without assets" "$APP_RC" 1
check_opening "$msgs" "$bare"
expect_eq "last line without assets" "$(line_of -1 "$msgs")" \
    "ERROR: packaged assets not located from cwd/executable"
expect_eq "lines without assets" "$(wc -l <<<"$msgs")" 5

# 2. A complete asset tree whose TEXT table has one row too many. The microcode
# files only have to exist: the run ends before any of them is read.
valid="$QUORVEX_REPO_ROOT/tests/fixtures/csv/valid"
[ -f "$valid/TEXT.CSV" ] || fail "fixture data set $valid is missing"
tree=$(stage_run_dir text_extra_row)
mkdir -p "$tree/data/csv" "$tree/microcode" "$tree/style"
cp "$valid"/*.CSV "$tree/data/csv/"
touch "$tree/microcode/"{graphics,actions,keyboard,mouse}.mcode "$tree/style/native-css.mcode"
awk 'BEGIN{FS=","} !done && toupper($1) ~ /^ *EOF *$/ {print "999,One row too many"; done=1} {print}' \
    "$valid/TEXT.CSV" >"$tree/data/csv/TEXT.CSV"
run_program "$tree" "$PROGRAM" "$(time_left)"
msgs=$(log_messages "$tree")
expect_eq "exit code for a bad TEXT table" "$APP_RC" 1
check_opening "$msgs" "$tree"
expect_eq "launch command line" "$(line_of 5 "$msgs" | tr '[:upper:]/' '[:lower:]\\')" \
    "$(tr '[:upper:]/' '[:lower:]\\' <<<"launchCommand=Z:$tree/$PROGRAM")"
expect_eq "asset root line" "$(line_of 6 "$msgs")" "assets=."
expect_eq "CSV directory line" "$(line_of 7 "$msgs")" "csvDirectory=./data/csv"
for kind in PATH SYMB FONT HELP; do
    grep -qxE "CSV OK $kind: [0-9]+ rows file=\./data/csv/$kind\.CSV" <<<"$msgs" ||
        fail "no CSV OK line for $kind"
done
error=$(line_of -3 "$msgs")
[[ "$error" =~ ^CSV\ ERROR\ kind=TEXT\ file=\./data/csv/TEXT\.CSV\ rows=([0-9]+)\ expected=([0-9]+)\ header=1\ eof=1$ ]] ||
    fail "unexpected table error line '$error'"
expect_eq "rows counted against expected" "${BASH_REMATCH[1]}" "$((BASH_REMATCH[2] + 1))"
expect_eq "data-set line" "$(line_of -2 "$msgs")" "DATA initialization failed: ./data/csv/TEXT.CSV"
expect_eq "last line for a bad TEXT table" "$(line_of -1 "$msgs")" "ERROR: CSV data initialization"
echo "startup_test: passed"
