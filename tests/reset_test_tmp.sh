#!/bin/sh
# Empties the native tests' scratch folder at the start of a ctest run. The
# processes of a suite that was killed may still be writing into it, which a
# plain rm -rf can fail on, so the old folder is moved aside first and removed
# as far as it can be; what is left goes at the next run.
set -u
dir=$1
for old in "$dir".old.*; do
    [ -e "$old" ] && rm -rf "$old" 2>/dev/null
done
[ -e "$dir" ] && mv "$dir" "$dir.old.$$"
mkdir -p "$dir" || exit 1
rm -rf "$dir.old.$$" 2>/dev/null
exit 0
