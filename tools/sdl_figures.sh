#!/usr/bin/env bash
# Figures of the three x86-64 programs under Wine (not a test), to compare
# builds of them: how soon typed keys show, how soon a quick typist's game is
# taken in, and that idling costs no more. A build is a folder holding the
# three programs and SDL2-32.dll. For each program of each build:
#   - idle CPU on the help splash and on a full output pane, each over 10 s:
#     the program's process, all Wine processes of the prefix, and Xvfb;
#   - key to screen on the full pane: the last of a burst of 10 letters typed
#     8 ms apart, from its press to the window showing it;
#   - 150 keys at 8 ms, LOOK and INVENTORY with Enter after each, from the last
#     Enter's press to the turn counter's last change, the frame that shows
#     the last reply (once on the empty pane, to fill it, and once on the full
#     pane); the game is then saved, and the save's turns and transcript show
#     whether a key was lost or doubled;
#   - the winning route typed as the Wine walkthrough test types it, then the
#     panel's Save button: from the last typed key to the log's "Save OK".
# The variants (a program of a build) run in rounds, each round starting every
# variant afresh (its own program runs and wineserver) in a rotated order, so
# that load from other work on the machine falls on all of them alike.
# Screenshots and the raw figures stay in the output folder.
#
#   SDL_FIGURES_BUILDS="before=/some/win-x86_64 after=/other/win-x86_64" \
#       QUORVEX_REPO_ROOT=. tools/sdl_figures.sh
#   SDL_FIGURES_ROUNDS (3), SDL_FIGURES_OUT (/tmp/sdl_figures),
#   SDL_FIGURES_VARIANTS (PROGRAM@BUILD or PROGRAM, which runs the builds in
#   turn, one a round; PROGRAM is software, opengl or d3d11. By default
#   "software" and the SDL programs of every build: the Software program has
#   no SDL poll to compare, and one run of it a round keeps the rounds short.)
source "$(dirname "$0")/../tests/wine/lib.sh"
tools=$(cd "$(dirname "$0")" && pwd)
rounds=${SDL_FIGURES_ROUNDS:-3}
out=${SDL_FIGURES_OUT:-/tmp/sdl_figures}
read -ra build_specs <<<"${SDL_FIGURES_BUILDS:?name the builds: SDL_FIGURES_BUILDS=\"NAME=FOLDER ...\"}"
builds=()
declare -A build_dir
for spec in "${build_specs[@]}"; do
    [[ "$spec" == ?*=?* ]] || { echo "not NAME=FOLDER: $spec" >&2; exit 1; }
    builds+=("${spec%%=*}")
    build_dir[${spec%%=*}]=${spec#*=}
done
# The programs choose these for themselves as shipped.
unset SDL_RENDER_BATCHING SDL_POLL_SENTINEL
QUORVEX_WIN_BUILD=${build_dir[${builds[0]}]}
wine_setup
mkdir -p "$out"
rm -f "$out"/*.png "$out/figures.tsv"
figures=$out/figures.tsv

# The programs, the data and the route are copied once: work going on in the
# tree meanwhile cannot change them between rounds.
: >"$out/programs.txt"
for b in "${builds[@]}"; do
    mkdir -p "$WORK/builds/$b"
    for f in quorvex-software.exe quorvex-opengl.exe quorvex-d3d11.exe SDL2-32.dll; do
        [ -f "${build_dir[$b]}/$f" ] || fail "${build_dir[$b]}/$f is missing"
        cp "${build_dir[$b]}/$f" "$WORK/builds/$b/"
    done
    (cd "$WORK/builds/$b" && sha256sum -- * | sed "s|^|$b ${build_dir[$b]} |") >>"$out/programs.txt"
done
route_source="$QUORVEX_REPO_ROOT/tests/unit/adventure/walkthrough_test.cpp"
mapfile -t route < <(sed -n 's/^ *{"\([A-Z][A-Z ]*\)", [0-9]*, [0-9]*},.*$/\1/p' "$route_source")
[ "${#route[@]}" -ge 50 ] || fail "only ${#route[@]} commands found in $route_source"
route+=(JUMP)
mkdir -p "$WORK/tree"
cp -r "$QUORVEX_REPO_ROOT/data" "$QUORVEX_REPO_ROOT/microcode" "$QUORVEX_REPO_ROOT/style" "$WORK/tree/"
QUORVEX_REPO_ROOT=$WORK/tree

# Window pixels, found from screenshots of the shipped layout: the command
# line's text row, where the tenth letter of "abcdefghim" is drawn (between
# the caret before it and the caret after it); the status line's turn count
# (up to three digits, clear of the clock); the output pane above the command
# line; the Save / Load panel's Save button.
burst_keys=abcdefghim
burst_region=(141 694 8 16)
burst_line=56,694,93,16
turns_region=(404 730 60 18)
pane_line=0,0,960,674
commands=""
for i in $(seq 1 10); do commands+=$'look\ninventory\n'; done
command_count=20
panel_width=$(style_value METRIC PANEL_WIDTH)
panel_left=$(((960 - panel_width) / 2))
save_button=($((panel_left + 54)) 580)

note() { echo "[sdl_figures $(date +%T)] $*" >&2; }
record() { printf '%s\t%s\t%s\t%s\n' "$round" "$variant" "$1" "$2" >>"$figures"; }

ticks() { # pids: their user and system time in clock ticks
    local t=0 p
    for p in "$@"; do
        [ -r "/proc/$p/stat" ] && t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$t"
}

idle_cpu() { # label: CPU over 10 s of idling, as percent of one core
    local pids prog p0 w0 x0 t0 p1 w1 x1 t1
    pids=$(session_pids) prog=$(program_pid)
    p0=$(ticks "$prog") w0=$(ticks $pids) x0=$(ticks "$XVFB_PID") t0=$(date +%s.%N)
    sleep 10
    p1=$(ticks "$prog") w1=$(ticks $pids) x1=$(ticks "$XVFB_PID") t1=$(date +%s.%N)
    kill -0 "$APP_PID" 2>/dev/null || fail "$PROGRAM ended while idling ($1)"
    "$PYTHON" - "$t0" "$t1" "$p0" "$p1" "$w0" "$w1" "$x0" "$x1" "$(getconf CLK_TCK)" <<'PY' |
import sys
t0, t1, p0, p1, w0, w1, x0, x1, hz = map(float, sys.argv[1:])
wall = t1 - t0
for name, a, b in (("program", p0, p1), ("wine", w0, w1), ("xvfb", x0, x1)):
    print(f"{name} {100 * (b - a) / hz / wall:.2f}")
PY
    while read -r who pct; do
        record "$1_cpu_$who" "$pct"
        note "round $round $variant $1 idle: $who $pct % of one core"
    done
}

# Each burst's figure of key_latency.py's output, and its images of the text.
record_bursts() { # label, output of key_latency.py
    local ms images
    while read -r ms; do record "$1_ms" "$ms"; done < <(sed -n 's/^burst of .*, last key: \([0-9.]*\) ms.*/\1/p' <<<"$2")
    images=$(sed -n 's/^typed text images: //p' <<<"$2")
    record "$1_missed" "$(grep -c '^burst of .*no change within' <<<"$2" || true)"
    [ -n "$images" ] && record "$1_images" "$images"
    note "round $round $variant $1: $(grep '^burst of' <<<"$2" | sed 's/^burst of [0-9]*, last key: //' | paste -sd ';')${images:+; images: $images}"
}

# The pane has taken every command when two screenshots a second apart agree
# above the command line (the status line's clock below it always changes).
wait_pane_still() { # wid, seconds
    local i prev="$WORK/still-a.png" cur="$WORK/still-b.png"
    screenshot "$1" "$prev"
    convert "$prev" -crop 960x674+0+0 +repage "$prev"
    for i in $(seq 1 "$2"); do
        sleep 1
        screenshot "$1" "$cur"
        convert "$cur" -crop 960x674+0+0 +repage "$cur"
        [ "$(pixel_difference "$prev" "$cur")" = 0 ] && return 0
        mv "$cur" "$prev"
    done
    fail "the output pane was still changing after $2 s"
}

# As wait_panel, but looking every 20 ms at the two pixels alone, for a timing
# that takes no time from the program.
wait_panel_soon() { # wid, seconds
    "$PYTHON" - "$tools" "$1" "$2" "$panel_left" "$(style_value COLOR OVERLAY)" \
        "$(style_value COLOR PANEL_BORDER)" <<'PY' || fail "no Save / Load panel within $2 s"
import ctypes
import sys
import time
sys.path.insert(0, sys.argv[1])
from key_latency import ALL_PLANES, XImage, ZPIXMAP, x11

wid, secs, left = int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
want = [int(sys.argv[5], 16), int(sys.argv[6], 16)]
dpy = x11.XOpenDisplay(None)


def pixel(x, y):
    p = x11.XGetImage(dpy, wid, x, y, 1, 1, ALL_PLANES, ZPIXMAP)
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    value = int.from_bytes(ctypes.string_at(img.data, 4), "little") & 0xFFFFFF
    x11.XFree(ctypes.c_void_p(img.data))
    x11.XFree(ctypes.c_void_p(p))
    return value


end = time.monotonic() + secs
while [pixel(2, 2), pixel(left, 400)] != want:
    if time.monotonic() > end:
        sys.exit(1)
    time.sleep(0.02)
PY
}

wait_save_ok() { # run folder, seconds: polled often, for a timing
    local log="$1/Quorvex-Startup.log" end=$((SECONDS + $2))
    until [ -f "$log" ] && grep -qF "Save OK slot=autosave " "$log"; do
        [ "$SECONDS" -lt "$end" ] || fail "the log did not show 'Save OK slot=autosave' within $2 s"
        sleep 0.05
    done
}

start_variant() { # run folder: starts the program there, sets wid
    local run=$1
    start_program "$run" "$exe"
    wid=$(wait_window "$title" 60)
    wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
    local prog
    prog=$(program_pid)
    tr '\0' ' ' <"/proc/$prog/cmdline" | grep -qF "$exe" ||
        fail "process $prog is not $exe: $(tr '\0' ' ' <"/proc/$prog/cmdline")"
}

# The next variant starts in a booted session of its own, as each test does.
fresh_session() {
    stop_wine_session >/dev/null 2>&1
    start_wine_session
}

end_variant() {
    kill -0 "$APP_PID" 2>/dev/null || fail "$exe ended before its close request"
    stop_program
    fresh_session
}

burst150() { # label
    local got
    focus_window "$wid"
    got=$("$PYTHON" "$tools/key_latency.py" --burst "$commands" --gap 8 --settle 2 --line "$pane_line" \
        "$wid" "${turns_region[@]}" 1) || fail "key_latency.py failed: $got"
    record_bursts "$1" "$got"
}

run_figures() {
    local run got shot doc
    run=$(stage_run_dir "r$round-$variant" assets)
    start_variant "$run"
    sleep 2
    idle_cpu splash

    press "$wid" Return
    wait_log_line "$run" "Enter accepted: splash -> gameplay" 20
    burst150 burst150_empty
    wait_pane_still "$wid" 60
    shot="$out/fullpane-$variant-r$round.png"
    screenshot "$wid" "$shot"
    # Full: the pane has scrolled, so its second-last text row holds text.
    [ "$(convert "$shot" -crop 900x10+24+622 -threshold 50% -format '%[fx:maxima]' info:)" = 1 ] ||
        note "round $round $variant: the output pane does not look full ($shot)"
    idle_cpu pane

    focus_window "$wid"
    got=$("$PYTHON" "$tools/key_latency.py" --burst "$burst_keys" --gap 8 --line "$burst_line" \
        "$wid" "${burst_region[@]}" 6) || fail "key_latency.py failed: $got"
    record_bursts burst10 "$got"
    burst150 burst150

    press "$wid" Tab
    wait_panel "$wid" 30
    click "$wid" "${save_button[@]}"
    wait_save_ok "$run" 30
    doc="$run/save/autosave.json"
    record burst150_turns "$(save_value "$doc" turns)"
    record burst150_transcript "$(save_lines "$doc" | sha1sum | cut -c1-12)"
    end_variant
}

# The route as the Wine walkthrough test types it; then the panel, which
# shows once the program has taken the whole route, and its Save button.
run_route() {
    local run typed shown saved command doc
    run=$(stage_run_dir "r$round-$variant-route" assets)
    start_variant "$run"
    press "$wid" Return
    wait_log_line "$run" "Enter accepted: splash -> gameplay" 20
    focus_window "$wid"
    for command in "${route[@]}"; do
        xdotool type --delay 8 "$command" && xdotool key Return || fail "could not type '$command'"
    done
    typed=$EPOCHREALTIME
    press "$wid" Tab
    wait_panel_soon "$wid" 180
    shown=$EPOCHREALTIME
    click "$wid" "${save_button[@]}"
    wait_save_ok "$run" 30
    saved=$EPOCHREALTIME
    doc="$run/save/autosave.json"
    record route_panel_s "$(awk -v a="$typed" -v b="$shown" 'BEGIN {printf "%.2f", b - a}')"
    record route_save_s "$(awk -v a="$typed" -v b="$saved" 'BEGIN {printf "%.2f", b - a}')"
    record route_turns "$(save_value "$doc" turns)"
    record route_ended "$(save_value "$doc" ended)"
    note "round $round $variant route: panel $(awk -v a="$typed" -v b="$shown" 'BEGIN {printf "%.2f", b - a}') s," \
        "saved $(awk -v a="$typed" -v b="$saved" 'BEGIN {printf "%.2f", b - a}') s after the last key;" \
        "turns $(save_value "$doc" turns) of ${#route[@]}"
    end_variant
}

run_variant() {
    local program=${variant%@*} build=${variant#*@}
    case $program in
    software) exe=quorvex-software.exe title="Quorvex / Software" ;;
    opengl) exe=quorvex-opengl.exe title="Quorvex / OpenGL" ;;
    d3d11) exe=quorvex-d3d11.exe title="Quorvex / D3D11" ;;
    *) fail "no program $program in $variant" ;;
    esac
    [ -d "$WORK/builds/$build" ] || fail "no build $build in $variant"
    PROGRAM=$exe
    QUORVEX_WIN_BUILD=$WORK/builds/$build
    run_figures
    run_route
}

if [ -n "${SDL_FIGURES_VARIANTS:-}" ]; then
    read -ra variants <<<"$SDL_FIGURES_VARIANTS"
else
    variants=(software)
    for p in opengl d3d11; do
        for b in "${builds[@]}"; do variants+=("$p@$b"); done
    done
fi
order=()
for p in software opengl d3d11; do
    for b in "${builds[@]}"; do order+=("$p@$b"); done
done
note "load average at the start: $(cat /proc/loadavg)"
printf 'load_start\t%s\n' "$(cat /proc/loadavg)" >"$out/load.txt"
started=$SECONDS
for round in $(seq 1 "$rounds"); do
    # A rotated order: each round starts with another variant.
    for k in "${!variants[@]}"; do
        variant=${variants[$(((k + round - 1) % ${#variants[@]}))]}
        [[ "$variant" == *@* ]] || variant=$variant@${builds[$(((round - 1) % ${#builds[@]}))]}
        [ -n "${first:-}" ] || first=$out/fullpane-$variant-r1.png
        note "round $round: $variant ($((SECONDS - started)) s in)"
        # A variant that fails is noted and left; the others still run.
        set +e
        (
            set -e
            run_variant
        )
        rc=$?
        set -e
        if [ "$rc" != 0 ]; then
            record failed "$rc"
            note "round $round $variant failed ($rc)"
            fresh_session
        fi
    done
    printf 'load_round_%s\t%s\n' "$round" "$(cat /proc/loadavg)" >>"$out/load.txt"
done
note "load average at the end: $(cat /proc/loadavg); $((SECONDS - started)) s in all"
printf 'load_end\t%s\nseconds\t%s\n' "$(cat /proc/loadavg)" "$((SECONDS - started))" >>"$out/load.txt"

# Same pixels: each full pane above the command line against the first
# variant's of round 1 (the same commands make the same transcript).
[ -f "$first" ] && {
    convert "$first" -crop 960x674+0+0 +repage "$WORK/pane-want.png"
    echo "Full output pane above the command line, against $(basename "$first"):"
    for f in "$out"/fullpane-*.png; do
        convert "$f" -crop 960x674+0+0 +repage "$WORK/pane-got.png"
        echo "  $(basename "$f"): $(pixel_difference "$WORK/pane-got.png" "$WORK/pane-want.png") pixels differ"
    done
} | tee "$out/screens.txt"

"$PYTHON" - "$figures" "$command_count" "${#route[@]}" "${order[@]}" <<'PY' | tee "$out/table.txt"
import collections
import statistics
import sys

rows = collections.defaultdict(lambda: collections.defaultdict(list))
for line in open(sys.argv[1]):
    rnd, variant, metric, value = line.rstrip("\n").split("\t")
    rows[variant][metric].append(value)
commands, route = sys.argv[2:4]
order = [v for v in sys.argv[4:] if v in rows]


def numbers(variant, metric):
    return [float(v) for v in rows[variant][metric] if v not in ("", "nan")]


def med_max(variant, metric, digits=0):
    vals = numbers(variant, metric)
    if not vals:
        return "-"
    return f"{statistics.median(vals):.{digits}f} / {max(vals):.{digits}f}"


def med_range(variant, metric, digits=1):
    vals = numbers(variant, metric)
    if not vals:
        return "-"
    return f"{statistics.median(vals):.{digits}f} ({min(vals):.{digits}f}-{max(vals):.{digits}f})"


cols = [
    ("burst 10 last key ms med / max", lambda v: med_max(v, "burst10_ms")),
    ("burst 150 last key ms med / max", lambda v: med_max(v, "burst150_ms")),
    ("same, empty pane", lambda v: med_max(v, "burst150_empty_ms")),
    ("route: last key to Save OK s med / max", lambda v: med_max(v, "route_save_s", 2)),
    ("to panel s med / max", lambda v: med_max(v, "route_panel_s", 2)),
    ("splash CPU % prog", lambda v: med_range(v, "splash_cpu_program")),
    ("splash CPU % wine", lambda v: med_range(v, "splash_cpu_wine")),
    ("pane CPU % prog", lambda v: med_range(v, "pane_cpu_program")),
    ("pane CPU % wine", lambda v: med_range(v, "pane_cpu_wine")),
]
print("| variant | " + " | ".join(c[0] for c in cols) + " |")
print("|---" * (len(cols) + 1) + "|")
for v in order:
    print(f"| {v} | " + " | ".join(c[1](v) for c in cols) + " |")
print()
print("Xvfb CPU % while idle, median (splash / pane):")
for v in order:
    print(f"  {v}: {med_range(v, 'splash_cpu_xvfb')} / {med_range(v, 'pane_cpu_xvfb')}")
print("Runs that failed:", ", ".join(f"{v} x{len(rows[v]['failed'])}" for v in order if rows[v]["failed"]) or "none")
print("Bursts whose last key never showed (burst 10 / burst 150, per round):")
for v in order:
    print(f"  {v}: {','.join(rows[v]['burst10_missed'])} / "
          f"{','.join(a + '+' + b for a, b in zip(rows[v]['burst150_empty_missed'], rows[v]['burst150_missed']))}")
print(f"Lost or doubled keys: turns of the save after the two bursts (want {2 * int(commands)}),"
      f" of the route's save (want {route}, ended true):")
for v in order:
    print(f"  {v}: {','.join(rows[v]['burst150_turns'])}; {','.join(rows[v]['route_turns'])} "
          f"({','.join(rows[v]['route_ended'])})")
images = collections.defaultdict(collections.Counter)
for v in order:
    for metric in ("burst10_images", "burst150_empty_images", "burst150_images", "burst150_transcript"):
        for entry in rows[v][metric]:
            for part in entry.split(", "):
                digest, _, count = part.partition(" x")
                images[metric][digest] += int(count or 1)
print("Distinct images over all variants and rounds (one each: no key lost or doubled):")
for metric, label in (("burst10_images", "burst 10 typed text"),
                      ("burst150_empty_images", "pane after the burst 150 on the empty pane"),
                      ("burst150_images", "pane after the burst 150 on the full pane"),
                      ("burst150_transcript", "saved transcript after both")):
    print(f"  {label}: {len(images[metric])} ({', '.join(f'{d} x{n}' for d, n in images[metric].most_common())})")
PY
