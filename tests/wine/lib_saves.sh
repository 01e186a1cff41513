# The Save / Load panel's buttons, the save documents they write, and the
# clipboard.
#
#   click_panel_button WID NAME        clicks save, load, delete, reset or close
#   panel_button_script NAME           the same click as lines of a script for
#                                      compose_frames
#   panel_outcome DIR WID BUTTON LINE [N]
#                                      clicks a Save / Load panel button and
#                                      waits for the status line to change; then
#                                      the log must show LINE (N times), or the
#                                      test fails at once, showing the status line
#   save_directory DIR                 where the program in DIR saves, as its
#                                      log names it
#   hide_file FILE / is_hidden FILE    sets / tells Windows's hidden attribute
#   save_value FILE KEY                a value of the document's game record,
#                                      as JSON ("ended" gives false or true)
#   save_lines FILE                    its "rawLines", one transcript line a line
#   text_of DIR ID                     the message ID of DIR/data/csv/TEXT.CSV
#   set_clipboard TEXT                 puts TEXT on the X clipboard for Wine
#   input_copies DIR                   how many copies of the command line the
#                                      log reports, the ignored ones included
#   copy_with DIR WID WHAT KEY...      presses the keys, then waits until the
#                                      log reports one more of those copies
#   command_line DIR WID               the command line's text, copied out with
#                                      the keyboard alone; "" when it is empty

# Wine takes up a new owner of the X clipboard a moment after it appears, so
# a test tool reads the Windows clipboard, as the program would, until it holds
# the text.
set_clipboard() { # text
    printf '%s' "$1" | xclip -i -selection clipboard || fail "could not set the X clipboard"
    printf '%s' "$1" >"$WORK/clipboard.want"
    rm -f "$WORK/clipboard.seen"
    local secs
    secs=$(time_left)
    run_tool "$secs" wait_clipboard_text.exe "$(windows_path "$WORK/clipboard.want")" \
        "$(windows_path "$WORK/clipboard.seen")" "$secs"
    [ -f "$WORK/clipboard.seen" ] || fail "wait_clipboard_text.exe did not report the Windows clipboard"
    [ "$(tr -d '\r' <"$WORK/clipboard.seen")" == "$(tr -d '\r' <"$WORK/clipboard.want")" ] ||
        fail "the Windows clipboard did not take up '$1' within $secs s: it held '$(cat "$WORK/clipboard.seen")'"
}

# The buttons share the row at y 580; their columns from the panel's left edge.
panel_button_x() { # save | load | delete | reset | close
    local offset
    case $1 in
    save) offset=54 ;;
    load) offset=140 ;;
    delete) offset=226 ;;
    reset) offset=308 ;;
    close) offset=388 ;;
    *) fail "the panel has no button '$1'" ;;
    esac
    printf '%s\n' $(($(panel_left) + offset))
}

click_panel_button() { # wid, save | load | delete | reset | close
    local x
    x=$(panel_button_x "$2")
    click "$1" "$x" 580
}

panel_button_script() { # save | load | delete | reset | close
    local x
    x=$(panel_button_x "$1")
    printf 'CLICK 1 %s 580\nDRAG_END 1 %s 580\n' "$x" "$x"
}

# Clicks a panel button and waits for the status line to change, as it does
# in the first frame after the button's work; it fails once the program has
# had long enough to do that work. A success is logged before that frame is
# drawn, so a missing log line fails at once with what the status line shows,
# not at the test's limit. The status line must show something else before
# the click than the success will.
panel_outcome() { # dir, wid, button, log line, count of it wanted (default 1)
    local dir=$1 wid=$2 button=$3 line=$4 count=${5:-1} before="$WORK/status-before.png"
    local after="$WORK/status-after.png" band
    local start cpu
    band=$(status_line_band)
    status_line_shot "$wid" "$band" "$before"
    click_panel_button "$wid" "$button"
    start=$SECONDS cpu=$(program_cpu_ms)
    while :; do
        status_line_shot "$wid" "$band" "$after"
        [ "$(pixel_difference "$before" "$after")" = 0 ] || break
        # A save may keep the program busy for a while (its backups), so
        # the program is given ten times as long to settle here.
        ! settled_since "$start" "$cpu" 10 ||
            fail "the status line did not change after a click on $button, though the program had time to finish; it shows:
$(status_line_art "$after")"
        [ "$(time_left)" -gt 1 ] || fail "the status line did not change after a click on $button"
        sleep 0.2
    done
    [ "$(log_count "$dir" "$line")" -ge "$count" ] ||
        fail "$button did not succeed: the log shows '$line' $(log_count "$dir" "$line") times, not $count; the status line shows:
$(status_line_art "$after")"
}

save_directory() { # dir
    log_messages "$1" | sed -n 's/^localSaveDirectory=//p'
}

# Set as a user sets it, with attrib. Wine keeps the attribute in the file's
# extended attribute user.DOSATTRIB, a hexadecimal number with 2 for hidden.
hide_file() { # file
    retry_wine_start attrib "running it again" hide_file_once "$1"
    is_hidden "$1" || fail "attrib +h did not hide $1: $(cat "$WORK/attrib.out")"
}

hide_file_once() { # file
    local from
    from=$(file_size "$WORK/attrib.out")
    (cd "$WORK" && exec timeout -k 5 "$(time_left)" "${WINE_LAUNCH[@]}" "$WINE64" cmd /c attrib +h \
        "$(windows_path "$1")") >>"$WORK/attrib.out" 2>&1 || true
    ! wine_failed_since "$WORK/attrib.out" "$from"
}

is_hidden() { # file
    "$PYTHON" - "$1" <<'PY'
import os, sys
try:
    value = os.getxattr(sys.argv[1], "user.DOSATTRIB")
except OSError:
    sys.exit(1)
sys.exit(0 if int(value.rstrip(b"\0"), 16) & 2 else 1)
PY
}

input_copies() { # dir
    log_messages "$1" | grep -cE '^Clipboard: cop(ied input selection|y ignored)' || true
}

copy_with() { # dir, wid, what, keys...
    local dir=$1 wid=$2 what=$3 before
    shift 3
    before=$(input_copies "$dir")
    press "$wid" "$@"
    while [ "$(input_copies "$dir")" -le "$before" ]; do
        [ "$(time_left)" -gt 1 ] || fail "$what did not copy"
        sleep 0.1
    done
}

command_line() { # dir, wid
    copy_with "$1" "$2" "Ctrl+A, Ctrl+C" ctrl+a ctrl+c
    log_messages "$1" | grep -E '^Clipboard: cop(ied input selection|y ignored)' | tail -n 1 |
        grep -q '^Clipboard: copy ignored' && return 0
    xclip -o -selection clipboard 2>/dev/null || fail "the X clipboard is empty"
}

save_value() { # file, key
    "$PYTHON" - "$1" "$2" <<'PY' || fail "cannot read \"$2\" from the save document $1"
import json, sys
doc = json.load(open(sys.argv[1], encoding="latin-1"))
print(json.dumps(doc.get("state", doc)[sys.argv[2]]))
PY
}

save_lines() { # file
    "$PYTHON" - "$1" <<'PY' || fail "cannot read the transcript of the save document $1"
import json, sys
doc = json.load(open(sys.argv[1], encoding="latin-1"))
for line in doc.get("state", doc)["rawLines"]:
    print(line)
PY
}

text_of() { # dir, id
    "$PYTHON" - "$1/data/csv/TEXT.CSV" "$2" <<'PY' || fail "no TEXT $2 in $1/data/csv/TEXT.CSV"
import csv, sys
for row in csv.reader(open(sys.argv[1], encoding="latin-1"), skipinitialspace=True):
    if len(row) >= 2 and row[0].strip() == sys.argv[2]:
        print(row[1])
        sys.exit(0)
sys.exit(1)
PY
}
