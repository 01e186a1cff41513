#!/usr/bin/env bash
# How often Wine fails to start a process of its own (not a test): starts a
# small Windows program COUNT times, one after another, in one booted session,
# and prints how many of those starts Wine failed. The loader runs as the Wine
# tests run it (address-space randomisation off where the kernel allows it),
# or with "aslr" as Wine runs by default. Run several at once for a figure
# within minutes.
#
#   QUORVEX_REPO_ROOT=. tools/wine_start_rate.sh COUNT [aslr]
source "$(dirname "$0")/../tests/wine/lib.sh"
count=${1:?usage: wine_start_rate.sh COUNT [aslr]}
wine_setup
mode="randomisation off"
if [ "${2:-}" = aslr ]; then
    WINE_LAUNCH=()
    mode="randomisation on"
elif [ ${#WINE_LAUNCH[@]} -eq 0 ]; then
    mode="randomisation on (the kernel refused to turn it off)"
fi
out="$WORK/starts.out" failed=0
for ((i = 1; i <= count; i++)); do
    from=$(file_size "$out")
    "${WINE_LAUNCH[@]}" "$WINE64" cmd.exe /c exit >>"$out" 2>&1 || true
    if wine_failed_since "$out" "$from"; then
        failed=$((failed + 1))
        echo "start $i failed: $WINE_FAILURE"
    fi
done
echo "wine_start_rate: $count starts, $failed failed ($mode)"
