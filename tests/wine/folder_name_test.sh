#!/usr/bin/env bash
# A program under Wine (the x86-64 quorvex-software.exe unless told otherwise)
# installed in folders named in Greek and in Japanese, which the ANSI code page
# 1252 cannot hold, and in one named in that code page's own letters. Each is
# started from the folder's parent and from inside it, the second time with a
# CSV folder of such a name as its argument: the log names the folders, a
# command plays, and a save lands in the folder's save folder and loads back.
# ctest-timeout: 1200
source "$(dirname "$0")/lib.sh"
# Wine takes the ANSI code page from the locale: 1252, as a Western Windows
# has, whatever the machine running the test is set to.
export LC_ALL=C.UTF-8
wine_setup

# Wine may report a path in either letter case and with either separator; only
# ASCII letters are folded, byte for byte.
same_path() { # what, got, want
    expect_eq "$1" "$(LC_ALL=C tr '[:upper:]/' '[:lower:]\\' <<<"$2")" \
        "$(LC_ALL=C tr '[:upper:]/' '[:lower:]\\' <<<"$3")"
}

value_of() { # messages, key: the value of the first "key=" line
    sed -n "s/^$2=//p" <<<"$1" | head -n 1
}

# One run: start it with the working directory CWD, play a command, save it
# into the folder's save folder and load it back.
play_in() { # dir, cwd, what, CSV folder argument or ""
    local dir=$1 cwd=$2 what=$3 csv=$4 msgs save_dir doc
    # Each run's checks read only its own log and saves.
    rm -rf "$dir/save" "$dir/Quorvex-Startup.log"
    if [ -n "$csv" ]; then
        LAUNCH_CWD=$cwd start_program "$dir" "$PROGRAM" "$csv"
    else
        LAUNCH_CWD=$cwd start_program "$dir" "$PROGRAM"
    fi
    wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
    wait_log_line "$dir" "Initial frame rendered successfully" "$(time_left)"
    msgs=$(log_messages "$dir")
    same_path "$what: working directory" "$(value_of "$msgs" cwd)" "$(windows_path "$cwd")"
    same_path "$what: executable directory" "$(value_of "$msgs" exeDir)" "$(windows_path "$dir")"
    if [ "$cwd" = "$dir" ]; then
        expect_eq "$what: asset root" "$(value_of "$msgs" assets)" "."
    else
        same_path "$what: asset root" "$(value_of "$msgs" assets)" "$(windows_path "$dir")"
    fi
    save_dir=$(value_of "$msgs" localSaveDirectory)
    same_path "$what: save folder" "$save_dir" "$(windows_path "$dir")/save"
    if [ -n "$csv" ]; then
        grep -qxF "csvDirectory=$csv" <<<"$msgs" || fail "$what: the log names no CSV folder $csv"
        grep -qxE "CSV OK TEXT: [0-9]+ rows file=$csv/TEXT\.CSV" <<<"$msgs" ||
            fail "$what: the TEXT table was not loaded from $csv"
    fi
    grep -qxF "ostra graphics opened successfully" <<<"$msgs" || fail "$what: the backend did not open"

    press "$wid" Return
    wait_log_line "$dir" "Enter accepted: splash -> gameplay" "$(time_left)"
    type_line "$wid" "take mat"
    press "$wid" Tab
    wait_panel "$wid" "$(time_left)"
    panel_outcome "$dir" "$wid" save "Save OK slot=autosave path=$save_dir/autosave.json"
    doc="$dir/save/autosave.json"
    [ -f "$doc" ] || fail "$what: no save document at $doc"
    expect_eq "$what: turns saved" "$(save_value "$doc" turns)" 1
    grep -qF "$(text_of "$dir" 18)" <<<"$(save_lines "$doc")" || fail "$what: TAKE MAT was not played"

    # The load reads the document back and validates it before it says so.
    panel_outcome "$dir" "$wid" load "Load OK slot=autosave"
    expect_clean_close "$dir" "$wid" "$(time_left)"
}

# Each run: a folder name, and where the program is started from. Under
# emulation every start takes minutes, so there only two runs are made.
runs=("Ελληνικά parent" "Ελληνικά inside" "日本語 parent" "日本語 inside" "Ünïcødé parent" "Ünïcødé inside")
[ "$SLOW" = 1 ] && runs=("Ελληνικά parent" "日本語 inside")
for run in "${runs[@]}"; do
    name=${run% *}
    dir="$WORK/$name"
    [ -d "$dir" ] || stage_run_dir "$name" assets >/dev/null
    if [ "${run##* }" = parent ]; then
        play_in "$dir" "$WORK" "$name, started from its parent" ""
    else
        # A CSV folder named in the folder's own script, given relative to
        # the working directory: it is used as given.
        cp -r "$dir/data/csv" "$dir/$name-csv"
        play_in "$dir" "$dir" "$name, started inside" "$name-csv"
    fi
done
# A program that cannot name its own folder writes its log to the working
# directory instead.
[ ! -e "$WORK/Quorvex-Startup.log" ] || fail "a log was written to the working directory $WORK"
echo "folder_name_test: $PROGRAM passed"
