#!/usr/bin/env bash
# A program under Wine (the x86-64 quorvex-software.exe unless told otherwise)
# reads its data set as bytes: help lines holding byte 26, which a C runtime
# reading in text mode takes for the end of the file, and a lone CR, which a
# reader that ended lines there would make into two rows, load as they do
# natively, and the splash shows them as the native frame composer draws them
# from the same data.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
wine_setup

replace_bytes() { # file, bytes, bytes that replace them
    "$PYTHON" - "$@" <<'PY' || fail "$1 does not hold the bytes to replace"
import os, sys
path, old, new = sys.argv[1], os.fsencode(sys.argv[2]), os.fsencode(sys.argv[3])
data = open(path, "rb").read()
if data.count(old) != 1:
    sys.exit(1)
open(path, "wb").write(data.replace(old, new))
PY
}

# The tables as the log reports them, without their paths, which differ.
table_lines() { # dir
    log_messages "$1" | sed -n 's/ file=[^ ]*//; /^CSV /p'
}

run=$(stage_run_dir bytes assets)
csv="$run/data/csv"
# The shipped font leaves both glyphs blank; here they show where the bytes are.
replace_bytes "$csv/FONT.CSV" $'\n1A,0000000000000000\n' $'\n1A,FF818181818181FF\n'
replace_bytes "$csv/FONT.CSV" $'\n0D,0000000000000000\n' $'\n0D,8142241818244281\n'
replace_bytes "$csv/HELP.CSV" "kite-maker's apprentice" $'kite-maker\'s\x1aapprentice'
replace_bytes "$csv/HELP.CSV" $'\n3,"Find' $'\n3,\r"Find'
compose_frames "frame splash" "$run"

start_program "$run" "$PROGRAM"
until drew_first_frame || ! kill -0 "$APP_PID" 2>/dev/null; do
    [ "$(time_left)" -gt 1 ] || fail "the program neither drew its first frame nor ended"
    sleep 0.1
done
expect_eq "tables loaded" "$(table_lines "$run")" "$(table_lines "$WORK/frames")"
wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
expect_frame "$wid" splash
expect_clean_close "$run" "$wid" "$(time_left)"
echo "data_bytes_test: passed"
