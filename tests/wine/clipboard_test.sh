#!/usr/bin/env bash
# The x86-64 quorvex-software.exe's Win32 clipboard under Wine, with the real
# keyboard and mouse on one side and tools/clipboard_probe.exe, another
# Windows program, on the other. A player copies transcript lines out of a
# loaded game (line breaks become CR LF, bytes 128 to 255 go over as the
# characters of the same value) and pastes texts that other programs left on
# the clipboard: characters above 255, texts over the read limit or cut short
# by a 0 character, CF_TEXT alone, and a picture with no text at all.
# ctest-timeout: 840
source "$(dirname "$0")/lib.sh"
wine_setup

row_y() { echo $((33 + 16 * $1)); } # a pixel row inside output pane row N

# One clipboard_probe.exe serves the whole test: command N goes to it as the
# file N.cmd, and it answers in N.report. Each file is named only once whole.
PROBE_DIR=$WORK/probe
mkdir -p "$PROBE_DIR"
start_tool "$(time_left)" "$PROBE_DIR/ready" clipboard_probe.exe "$(windows_path "$PROBE_DIR")" "$(time_left)"

probe() { # command, args...; prints its report
    local n cmd report
    # Counted from the folder, since a caller's $(...) keeps no variable.
    n=$(($(find "$PROBE_DIR" -name '*.cmd' | wc -l) + 1))
    cmd=$PROBE_DIR/$n.cmd report=$PROBE_DIR/$n.report
    printf '%s\n' "$*" >"$cmd.new" && mv "$cmd.new" "$cmd"
    while [ ! -f "$report" ]; do
        kill -0 "$TOOL_PID" 2>/dev/null || fail "clipboard_probe.exe ended before it reported on $1"
        [ "$(time_left)" -gt 1 ] || fail "clipboard_probe.exe $1 wrote no report"
        sleep 0.05
    done
    tr -d '\r' <"$report"
}

put_clipboard() { # put-units|put-text|put-picture, values...
    local report
    report=$(probe "$@")
    [ "$report" = put ] || fail "clipboard_probe.exe $1 $2...: $report"
}

clipboard_units() { # the CF_UNICODETEXT units on the clipboard, "none" without one
    local report
    report=$(probe dump)
    grep -q '^units' <<<"$report" || fail "clipboard_probe.exe dump: $report"
    sed -n 's/^units *//p' <<<"$report"
}

units_of() { # bytes: each as the unit of the same value
    printf '%s' "$1" | od -An -v -tx1 | tr -s ' \n' '\n' | sed '/^$/d; s/^/00/' | paste -sd' ' -
}

shown() { # units, readable: printable ASCII as itself, the rest escaped
    local unit value char out=""
    for unit in $1; do
        [ "$unit" = none ] && { printf '(no text)\n'; return 0; }
        value=$((16#$unit))
        case $value in
        10) out+='\n' ;;
        13) out+='\r' ;;
        92) out+='\\' ;;
        *)
            if ((value >= 32 && value <= 126)); then
                printf -v char '%b' "\\x${unit:2}"
                out+=$char
            elif ((value < 256)); then
                out+="\\x${unit:2}"
            else
                out+="\\u$unit"
            fi
            ;;
        esac
    done
    printf '%s\n' "$out"
}

expect_clipboard() { # what, bytes the clipboard's units should have the values of
    expect_eq "$1" "$(shown "$(clipboard_units)")" "$(shown "$(units_of "$2")")"
}

last_log_line() { # extended regex: the last log message that matches it
    log_messages "$run" | grep -E -- "$1" | tail -n 1
}

# Ctrl+A, Ctrl+C on the command line; the log counts the bytes, the clipboard
# shows them.
expect_command_line() { # what, text
    copy_with "$run" "$wid" "Ctrl+A, Ctrl+C" ctrl+a ctrl+c
    expect_eq "$1: the copy's log line" "$(last_log_line '^Clipboard: cop(ied input selection|y ignored)')" \
        "Clipboard: copied input selection ($(printf '%s' "$2" | wc -c) bytes)"
    expect_clipboard "$1: the command line copied out" "$2"
}

PASTE_RESULT='^(Clipboard: pasted into input field|WARN: input clipboard paste: .*)$'
paste_with() { # what, keys...: presses them and waits for the paste's log line
    local what=$1 before
    shift
    before=$(log_messages "$run" | grep -cE -- "$PASTE_RESULT" || true)
    press "$wid" "$@"
    while [ "$(log_messages "$run" | grep -cE -- "$PASTE_RESULT" || true)" -le "$before" ]; do
        [ "$(time_left)" -gt 1 ] || fail "$what: the log shows no paste"
        sleep 0.1
    done
}

start_game clipboard

# A saved game whose transcript holds what play never prints: a CR at a line's
# end and inside one, and bytes 128 to 255. Its lines, in the save document's
# JSON; the output pane joins them with LF.
transcript='"","a","b","","","c\r","d \u00e9 \u0080\u00ff","e\rf"'
pane=$'\na\nb\n\n\nc\r\nd \xe9 \x80\xff\ne\rf'
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
click_panel_button "$wid" save
save_dir=$(save_directory "$run")
wait_log_line "$run" "Save OK slot=autosave path=$save_dir/autosave.json" "$(time_left)"
"$PYTHON" - "$run/save/autosave.json" "$transcript" <<'PY' || fail "could not put the transcript into the save document"
import re, sys
path, lines = sys.argv[1], sys.argv[2].encode("latin-1")
doc = open(path, "rb").read()
doc, n = re.subn(rb'^"rawLines":\[.*\],\r$', lambda m: b'"rawLines":[' + lines + b'],\r', doc, flags=re.M)
if n != 1:
    sys.exit("no rawLines line in " + path)
open(path, "wb").write(doc)
PY
click_panel_button "$wid" load
wait_log_line "$run" "Load OK slot=autosave" "$(time_left)"
# Escape closes the panel; the game screen then shows its background again
# where the panel's overlay was.
press "$wid" Escape
wait_colors "$wid" "$(time_left)" "the game screen" 2 2 "$(style_value COLOR BACKGROUND)"

# Copy out. Rows 1 and 2 dragged over from the left edge past their ends, then
# Ctrl+C: a, LF, b.
drag "$wid" 22 "$(row_y 1)" 935 "$(row_y 2)"
press "$wid" ctrl+c
wait_log_line "$run" "Clipboard: copied output selection (3 bytes)" "$(time_left)"
expect_clipboard "two dragged lines" $'a\r\nb'
# Ctrl+A, Ctrl+C: the whole pane. Every LF gets a CR before it (the first one
# too), unless it has one; a lone CR stays; each byte is one unit.
press "$wid" ctrl+a ctrl+c
wait_log_line "$run" "Clipboard: copied output selection ($(printf '%s' "$pane" | wc -c) bytes)" "$(time_left)"
expect_clipboard "the whole pane" $'\r\na\r\nb\r\n\r\n\r\nc\r\nd \xe9 \x80\xff\r\ne\rf'

# Paste it back with Ctrl+V: the read keeps bytes 128 to 255 (which no field
# takes, so they vanish), and the field makes each run of breaks one blank. A
# byte read as '?' or a blank would show.
paste_with "the pane pasted back" ctrl+v
expect_eq "the pane pasted back: its log line" "$(last_log_line "$PASTE_RESULT")" \
    "Clipboard: pasted into input field"
expect_command_line "the pane pasted back" "a b c d  e f"

# Paste in what another program put on the clipboard, with Ctrl+A, Ctrl+V, so
# each paste replaces the whole command line; one that reads no text leaves it
# as it was. Rows: what | the clipboard (clipboard_probe.exe's put) | the paste's
# log line ("" for the pasted one) | the command line after it.
paste_cases=(
    "units up to 255 as bytes, above as blanks|put-units 78 e9 79 20ac 7a 100 77 ff 76 0||xy z wv"
    "a 40,000-character text, read to its 32,768th|put-units e9*32767 6b 7a*7232 0||k"
    "a 0 unit after 5 characters|put-units 68 65 6c 6c 6f 0 77 6f 72 6c 64 0||hello"
    "CF_TEXT alone|put-text 6f 70 65 6e 20 64 6f 6f 72 0||open door"
    "a picture alone|put-picture|Clipboard empty or no supported text|open door"
    "a text that opens with a 0 unit|put-units 0 61 62 0|Clipboard empty or no supported text|open door"
)
for row in "${paste_cases[@]}"; do
    IFS='|' read -r what put warning line <<<"$row"
    # shellcheck disable=SC2086 # the put is a command and its values
    put_clipboard $put
    if [ "$put" = put-picture ]; then
        expect_eq "$what: the clipboard's text" "$(shown "$(clipboard_units)")" "(no text)"
    fi
    paste_with "$what" ctrl+a ctrl+v
    want="Clipboard: pasted into input field"
    [ -z "$warning" ] || want="WARN: input clipboard paste: $warning"
    expect_eq "$what: the paste's log line" "$(last_log_line "$PASTE_RESULT")" "$want"
    expect_command_line "$what" "$line"
done

expect_eq "clipboard_probe.exe quit" "$(probe quit)" quit
expect_clean_close "$run" "$wid" "$(time_left)"
echo "clipboard_test: passed"
