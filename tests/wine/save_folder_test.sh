#!/usr/bin/env bash
# Every file operation of the Save / Load panel, in a folder named in Cyrillic,
# which the ANSI code page 1252 cannot hold: the slot list before and after a
# restart, backups by hard link and, where no link can be made, by copy, a
# read-only document saved over, a delete, a save once all 999 backup
# numbers are taken with the oldest backup read-only, and a slot whose document
# is hidden. Each button's outcome is read from the status line as soon as it
# changes (panel_outcome), or from the whole panel where it is a failure.
# ctest-timeout: 600
source "$(dirname "$0")/lib.sh"
# Wine takes the ANSI code page from the locale: 1252 whatever the machine has.
export LC_ALL=C.UTF-8
wine_setup

slot_row_y() { echo $((354 + 21 * $1 + 10)); }
name="Сохранённые игры"
dir="$WORK/$name"
saves="$dir/save"
doc="$saves/autosave.json"

# Each run's log is its own, so that its lines are counted from none.
start_in_folder() {
    rm -f "$dir/Quorvex-Startup.log"
    start_game "$name"
    save_dir=$(save_directory "$dir")
}

# Plays a command, opens the panel (its status line then reads LOCAL STORAGE)
# and saves the slot autosave: the COUNTth save of this run.
play_and_save() { # command, count
    type_line "$wid" "$1"
    press "$wid" Tab
    wait_panel "$wid" "$(time_left)"
    panel_outcome "$dir" "$wid" save "Save OK slot=autosave path=$save_dir/autosave.json" "$2"
    click_panel_button "$wid" close
}

same_file() { # what, got, want
    cmp -s "$2" "$3" || fail "$1: $2 is not the same as $3"
}
inode() { stat -c %i "$1"; }
# Wine shows a file without write permission as read-only.
read_only() { [ $((0$(stat -c %a "$1") & 0222)) = 0 ]; }

start_in_folder
play_and_save "take mat" 1
[ -f "$doc" ] || fail "no save document at $doc"
cp "$doc" "$WORK/save1"
linked=$(inode "$doc")

# The second save keeps the first document as backup 1, a hard link to it
# where the file system has them.
play_and_save look 2
same_file "backup 1" "$doc.bak1" "$WORK/save1"
if ln "$WORK/save1" "$WORK/save1.link" 2>/dev/null; then
    expect_eq "backup 1 is the first document's own file (a hard link)" "$(inode "$doc.bak1")" "$linked"
else
    harness_note "the file system of $WORK has no hard links: backup 1 can only be a copy"
fi
expect_eq "turns of the second save" "$(save_value "$doc" turns)" 2
cp "$doc" "$WORK/save2"

# Where the file system makes no links, backup 2 is a copy.
touch "$LINK_REFUSAL_MARKER"
copied=$(inode "$doc")
play_and_save look 3
rm "$LINK_REFUSAL_MARKER"
same_file "backup 2, copied" "$doc.bak2" "$WORK/save2"
[ "$(inode "$doc.bak2")" != "$copied" ] || fail "backup 2 was linked though links were refused"
[ ! -e "$doc.bak2.tmp" ] || fail "the copy's scratch file $doc.bak2.tmp was left"
cp "$doc" "$WORK/save3"

# A read-only document is saved over: the new one is writable, and its backup
# keeps the attribute. Wine lets a rename replace a read-only file, which
# Windows does not, so a mark that is never lifted shows only at 999 backups.
chmod a-w "$doc"
play_and_save look 4
same_file "backup 3 of the read-only document" "$doc.bak3" "$WORK/save3"
read_only "$doc.bak3" || fail "backup 3 lost the read-only attribute of the document it was"
! read_only "$doc" || fail "the new document took the read-only attribute"
expect_clean_close "$dir" "$wid" "$(time_left)"

# After a restart the slot list shows the slot: a click on its row puts its
# name into the slot field, which held another name, and Load loads it.
start_in_folder
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
press "$wid" ctrl+a
xdotool type --delay 30 other
click "$wid" 300 "$(slot_row_y 0)"
panel_outcome "$dir" "$wid" load "Load OK slot=autosave"

# Delete takes the document and leaves its backups.
panel_outcome "$dir" "$wid" delete "Deleted local slot=autosave.json"
[ ! -e "$doc" ] || fail "autosave.json is still there after Delete"
[ -f "$doc.bak3" ] || fail "Delete took the backups too"

# All 999 backup numbers taken, the one written longest ago (number 500)
# read-only: it gives its number to the next backup and is gone once the save
# is done.
panel_outcome "$dir" "$wid" save "Save OK slot=autosave path=$save_dir/autosave.json"
click_panel_button "$wid" close
"$PYTHON" - "$doc" <<'PY' || fail "could not make the 999 backups"
import os, shutil, sys, time
doc = sys.argv[1]
now = time.time()
for n in range(1, 1000):
    name = f"{doc}.bak{n}"
    if os.path.exists(name):
        os.chmod(name, 0o644)
    shutil.copyfile(doc, name)
    when = now - 100000 if n == 500 else now - 5000 + n
    os.utime(name, (when, when))
os.chmod(f"{doc}.bak500", 0o444)
PY
cp "$doc" "$WORK/save5"
play_and_save look 2
same_file "backup 500, made at 999 backups" "$doc.bak500" "$WORK/save5"
[ ! -e "$doc.bak.old" ] || fail "the oldest backup was left behind as $doc.bak.old"
expect_eq "backups" "$(find "$saves" -name 'autosave.json.bak*' | wc -l)" 999
expect_clean_close "$dir" "$wid" "$(time_left)"

# A hidden document is no slot: the list leaves it out, a save of its slot
# fails at the rename with no backup and leaves the file alone, and a delete
# finds no file; a load still reads it. The composer's folder holds a directory
# in its place, which natively is no slot either, and a document for the slot
# that the list does show. The slot's name is short enough for the panel to
# show the whole status of the failed save.
hidden="$saves/hid.json"
cp "$doc" "$hidden"
hide_file "$hidden"
cp "$hidden" "$WORK/hidden"
mkdir -p "$WORK/frames/save/hid.json"
touch "$WORK/frames/save/autosave.json"
compose_frames "ACCEPT
OPEN_SAVE
SELECT_ALL
type hid
frame hidden-named
$(panel_button_script save)
frame hidden-saved
$(panel_button_script delete)
frame hidden-deleted"
start_in_folder
press "$wid" Tab
wait_panel "$wid" "$(time_left)"
press "$wid" ctrl+a
xdotool type --delay 30 hid
expect_frame "$wid" hidden-named
click_panel_button "$wid" save
expect_frame "$wid" hidden-saved
expect_eq "backups of the hidden document" "$(find "$saves" -name 'hid.json.bak*' | wc -l)" 0
expect_eq "restores logged" "$(log_messages "$dir" | grep -c '^Restore after failed save rename' || true)" 0
same_file "the hidden document after a save of its slot" "$hidden" "$WORK/hidden"
is_hidden "$hidden" || fail "the save of its slot made $hidden visible"
click_panel_button "$wid" delete
expect_frame "$wid" hidden-deleted
same_file "the hidden document after a delete of its slot" "$hidden" "$WORK/hidden"
panel_outcome "$dir" "$wid" load "Load OK slot=hid"
expect_clean_close "$dir" "$wid" "$(time_left)"
echo "save_folder_test: passed"
