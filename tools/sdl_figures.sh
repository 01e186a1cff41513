#!/usr/bin/env bash
# Figures of the three x86-64 programs under Wine (not a test), to see what
# SDL's render batching does for quorvex-d3d11.exe: the Software and OpenGL
# programs, and the D3D11 one run with SDL_RENDER_BATCHING=0 (as it drew before
# it asked for batching) and as shipped. For each:
#   - idle CPU on the help splash, on a full output pane, and with the
#     Save / Load panel open over it (the densest frame), each over 10 s: the
#     program's process, all Wine processes of the prefix, and Xvfb;
#   - key to screen on the full pane: the last of a burst of 10 letters typed
#     60 ms apart, from its press to the window showing it;
#   - key to screen in the panel's slot-name field, one key at a time;
#   - for the two D3D11 variants, Direct3D calls per frame from Wine's trace.
# The variants run in rounds, each round starting every variant afresh (its
# own program run and wineserver) in a rotated order, so that load from other
# work on the machine falls on all of them alike. Screenshots and the raw
# figures stay in the output folder.
#
#   QUORVEX_WIN_BUILD=build/win-x86_64 QUORVEX_REPO_ROOT=. tools/sdl_figures.sh
#   SDL_FIGURES_ROUNDS (3), SDL_FIGURES_OUT (/tmp/sdl_figures)
source "$(dirname "$0")/../tests/wine/lib.sh"
tools=$(cd "$(dirname "$0")" && pwd)
rounds=${SDL_FIGURES_ROUNDS:-3}
out=${SDL_FIGURES_OUT:-/tmp/sdl_figures}
# The shipped variant must get no value from here: the program sets its own.
unset SDL_RENDER_BATCHING
wine_setup
# The shipped D3D11 program names the variable; GCC may build that short
# string from two 8-byte immediates instead of keeping it whole.
d3d11_exe=$QUORVEX_WIN_BUILD/quorvex-d3d11.exe
grep -qaF SDL_RENDER_BATCHING "$d3d11_exe" ||
    { grep -qaF SDL_REND "$d3d11_exe" && grep -qaF ER_BATCH "$d3d11_exe"; } ||
    fail "$d3d11_exe does not set SDL_RENDER_BATCHING: it is an older build"
mkdir -p "$out"
rm -f "$out"/*.png "$out/figures.tsv"
# The programs are copied once: a build running meanwhile cannot change them
# between rounds.
mkdir -p "$WORK/build"
cp "$QUORVEX_WIN_BUILD"/*.exe "$QUORVEX_WIN_BUILD"/SDL2-32.dll "$WORK/build/"
QUORVEX_WIN_BUILD=$WORK/build
(cd "$WORK/build" && sha256sum *.exe SDL2-32.dll) >"$out/programs.txt"
figures=$out/figures.tsv

# Window pixels, found from screenshots of the shipped layout: the command
# line's text row, where the tenth letter of "abcdefghim" is drawn (between
# the caret before it and the caret after it), and the slot-name field, where
# a letter typed after "autosave" is drawn.
burst_keys=abcdefghim
burst_region=(141 694 8 16)
burst_line=56,694,93,16
slot_region=(363 276 6 16)
panel_border=(259 96 7D90A8)
looks=16

note() { echo "[sdl_figures] $*" >&2; }
record() { printf '%s\t%s\t%s\t%s\n' "$round" "$variant" "$1" "$2" >>"$figures"; }

ticks() { # pids: their user and system time in clock ticks
    local t=0 p
    for p in "$@"; do
        [ -r "/proc/$p/stat" ] && t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$t"
}

# Every process of this prefix (the program, the wineserver, the prefix's
# services) carries its WINEPREFIX; other Wine work on the machine does not.
prefix_pids() {
    local p
    for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "${p#/proc/}"
    done
    return 0
}

idle_cpu() { # label: CPU over 10 s of idling, as percent of one core
    local pids p0 w0 x0 t0 p1 w1 x1 t1
    pids=$(prefix_pids)
    p0=$(ticks "$APP_PID") w0=$(ticks $pids) x0=$(ticks "$XVFB_PID") t0=$(date +%s.%N)
    sleep 10
    p1=$(ticks "$APP_PID") w1=$(ticks $pids) x1=$(ticks "$XVFB_PID") t1=$(date +%s.%N)
    kill -0 "$APP_PID" 2>/dev/null || fail "$PROGRAM ended while idling ($1)"
    python3 - "$t0" "$t1" "$p0" "$p1" "$w0" "$w1" "$x0" "$x1" "$(getconf CLK_TCK)" <<'PY' |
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

# Figures of key_latency.py's summary line.
record_latency() { # label, output of key_latency.py
    local line med max missed images
    line=$(grep '^median' <<<"$2" || true)
    med=$(sed -n 's/^median \([0-9.]*\) ms.*/\1/p' <<<"$line")
    max=$(sed -n 's/.*largest \([0-9.]*\) ms.*/\1/p' <<<"$line")
    missed=$(sed -n 's/^not shown within .*: \([0-9]*\)$/\1/p' <<<"$2")
    images=$(sed -n 's/^typed text images: //p' <<<"$2")
    record "$1_median_ms" "${med:-nan}"
    record "$1_max_ms" "${max:-nan}"
    record "$1_missed" "${missed:-0}"
    [ -n "$images" ] && record "$1_text_images" "$images"
    note "round $round $variant $1: ${line:-no key shown}${missed:+, $missed not shown}${images:+; typed text: $images}"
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

run_variant() {
    local exe title
    case $variant in
    software) exe=quorvex-software.exe title="Quorvex / Software" ;;
    opengl) exe=quorvex-opengl.exe title="Quorvex / OpenGL" ;;
    d3d11-before | d3d11-after) exe=quorvex-d3d11.exe title="Quorvex / D3D11" ;;
    esac
    PROGRAM=$exe
    local run
    run=$(stage_run_dir "r$round-$variant" assets)
    [ "$variant" = d3d11-before ] && export SDL_RENDER_BATCHING=0
    start_program "$run" "$exe"
    unset SDL_RENDER_BATCHING
    local wid
    wid=$(wait_window "$title" 60)
    wait_log_line "$run" "Initial frame rendered successfully" 30
    tr '\0' ' ' <"/proc/$APP_PID/cmdline" | grep -qF "$exe" ||
        fail "process $APP_PID is not $exe: $(tr '\0' ' ' <"/proc/$APP_PID/cmdline")"
    sleep 2
    idle_cpu splash

    press "$wid" Return
    wait_log_line "$run" "Enter accepted: splash -> gameplay" 20
    local i
    for i in $(seq 1 "$looks"); do type_line "$wid" look; done
    wait_pane_still "$wid" 60
    local shot="$out/fullpane-$variant-r$round.png"
    screenshot "$wid" "$shot"
    # Full: the pane has scrolled, so its second-last text row holds text.
    [ "$(convert "$shot" -crop 900x10+24+622 -threshold 50% -format '%[fx:maxima]' info:)" = 1 ] ||
        note "round $round $variant: the output pane does not look full ($shot)"
    idle_cpu pane

    focus_window "$wid"
    local got
    got=$(python3 "$tools/key_latency.py" --burst "$burst_keys" --gap 60 --line "$burst_line" \
        "$wid" "${burst_region[@]}" 8) || fail "key_latency.py failed: $got"
    record_latency burst "$got"

    press "$wid" Tab
    wait_colors "$wid" 20 "the Save / Load panel" "${panel_border[@]}"
    sleep 1
    got=$(python3 "$tools/key_latency.py" "$wid" "${slot_region[@]}" 6) ||
        fail "key_latency.py failed: $got"
    record_latency panel "$got"
    sleep 1
    idle_cpu panel
    if [ "$round" = 1 ]; then
        # Caught in either phase of the caret's blink.
        for i in 1 2 3 4 5 6; do
            screenshot "$wid" "$out/panel-$variant-$i.png"
            sleep 0.35
        done
    fi

    kill -0 "$APP_PID" 2>/dev/null || fail "$exe ended before its close request"
    stop_program
    "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
}

note "load average at the start: $(cat /proc/loadavg)"
printf 'load_start\t%s\n' "$(cat /proc/loadavg)" >"$out/load.txt"
variants=(software opengl d3d11-before d3d11-after)
for round in $(seq 1 "$rounds"); do
    # A rotated order: no variant always follows the same one.
    for k in "${!variants[@]}"; do
        variant=${variants[$(((k + round - 1) % ${#variants[@]}))]}
        note "round $round: $variant"
        run_variant
    done
done
note "load average at the end: $(cat /proc/loadavg)"
printf 'load_end\t%s\n' "$(cat /proc/loadavg)" >>"$out/load.txt"

# What batching changes in the program's Direct3D calls, and proof that the
# setting reached SDL: Wine's d3d11 and dxgi trace over 3 s on the splash,
# counted per presented frame. Tracing slows the program, so these runs give
# no timings.
trace_calls() {
    local run wid calls frames
    run=$(stage_run_dir "trace-$variant" assets)
    [ "$variant" = d3d11-before ] && export SDL_RENDER_BATCHING=0
    WINEDEBUG=trace+d3d11,trace+dxgi start_program "$run" quorvex-d3d11.exe
    unset SDL_RENDER_BATCHING
    wid=$(wait_window "Quorvex / D3D11" 60)
    wait_log_line "$run" "Initial frame rendered successfully" 60
    sleep 2
    : >"$WORK/program.out"
    sleep 3
    # Up to where the trace had got: it grows faster than it can be read.
    calls=$(head -c "$(stat -c %s "$WORK/program.out")" "$WORK/program.out" |
        sed -n 's/^[0-9a-f]*:trace:[a-z0-9]*:\([A-Za-z0-9_]*\) .*/\1/p' | sort | uniq -c)
    : >"$WORK/program.out"
    stop_program
    "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
    frames=$(awk '$2 == "d3d11_swapchain_Present1" {print $1}' <<<"$calls")
    [ -n "$frames" ] || fail "no frame presented in the d3d11 trace of $variant"
    local fn per
    for fn in Draw Map IASetVertexBuffers; do
        per=$(awk -v f="d3d11_device_context_$fn" -v n="$frames" '$2 == f {printf "%.0f", $1 / n}' <<<"$calls")
        record "frame_$fn" "${per:-0}"
        note "$variant: ${per:-0} $fn calls per frame ($frames frames traced)"
    done
}
round=trace
for variant in d3d11-before d3d11-after; do trace_calls; done

# Same pixels: the panel frames against the Software program's, each distinct
# screenshot against the nearest of its (the caret blinks), and the full
# panes above the command line (the same commands make the same transcript).
compare_shots() { # variant, reference variant
    local f g best d
    for f in "$out/panel-$1-"*.png; do
        best=""
        for g in "$out/panel-$2-"*.png; do
            d=$(pixel_difference "$f" "$g")
            [ -z "$best" ] || [ "$d" -lt "$best" ] 2>/dev/null && best=$d
        done
        echo "  $(basename "$f"): $best pixels differ from the nearest $2 screenshot"
    done
}
distinct_shots() { # variant: how many different images its screenshots hold
    local f
    for f in "$out/panel-$1-"*.png; do convert "$f" rgb:- | sha1sum; done | sort -u | wc -l
}
[ -f "$out/fullpane-software-r1.png" ] && {
    echo "Panel open over the full pane, pixel for pixel:"
    for v in software opengl d3d11-before d3d11-after; do
        echo " $v: $(distinct_shots "$v") different images among its screenshots (caret on / off)"
    done
    for v in opengl d3d11-before d3d11-after; do compare_shots "$v" software; done
    compare_shots d3d11-after d3d11-before
    convert "$out/fullpane-software-r1.png" -crop 960x674+0+0 +repage "$WORK/pane-want.png"
    echo "Full output pane above the command line, against the Software program's of round 1:"
    for f in "$out"/fullpane-*.png; do
        convert "$f" -crop 960x674+0+0 +repage "$WORK/pane-got.png"
        echo "  $(basename "$f"): $(pixel_difference "$WORK/pane-got.png" "$WORK/pane-want.png") pixels differ"
    done
} | tee "$out/screens.txt"

python3 - "$figures" <<'PY' | tee "$out/table.txt"
import collections
import math
import sys

rows = collections.defaultdict(lambda: collections.defaultdict(list))
for line in open(sys.argv[1]):
    rnd, variant, metric, value = line.rstrip("\n").split("\t")
    rows[variant][metric].append(value)


def span(variant, metric, scale=1.0, digits=1):
    vals = [float(v) * scale for v in rows[variant][metric] if v != "nan"]
    vals = [v for v in vals if not math.isnan(v)]
    if not vals:
        return "-"
    lo, hi = min(vals), max(vals)
    return f"{lo:.{digits}f}" if f"{lo:.{digits}f}" == f"{hi:.{digits}f}" else f"{lo:.{digits}f}-{hi:.{digits}f}"


# A redraw every 0.25 s: CPU per redraw = (percent / 100) * 1 s / 4.
per_redraw = 1000 / 100 / 4
cols = [
    ("splash CPU % prog / wine", lambda v: f"{span(v, 'splash_cpu_program')} / {span(v, 'splash_cpu_wine')}"),
    ("full pane CPU % prog / wine", lambda v: f"{span(v, 'pane_cpu_program')} / {span(v, 'pane_cpu_wine')}"),
    ("burst last key ms med / max", lambda v: f"{span(v, 'burst_median_ms', digits=0)} / {span(v, 'burst_max_ms', digits=0)}"),
    ("panel key ms med / max", lambda v: f"{span(v, 'panel_median_ms', digits=0)} / {span(v, 'panel_max_ms', digits=0)}"),
    ("panel CPU % prog / wine", lambda v: f"{span(v, 'panel_cpu_program')} / {span(v, 'panel_cpu_wine')}"),
    ("ms CPU per redraw prog / wine", lambda v: f"{span(v, 'panel_cpu_program', per_redraw)} / {span(v, 'panel_cpu_wine', per_redraw)}"),
]
order = ["software", "opengl", "d3d11-before", "d3d11-after"]
print("| variant | " + " | ".join(c[0] for c in cols) + " |")
print("|---" * (len(cols) + 1) + "|")
for v in order:
    if v in rows:
        print(f"| {v} | " + " | ".join(c[1](v) for c in cols) + " |")
print()
print("Xvfb CPU % while idle (splash / pane / panel):")
for v in order:
    if v in rows:
        print(f"  {v}: {span(v, 'splash_cpu_xvfb')} / {span(v, 'pane_cpu_xvfb')} / {span(v, 'panel_cpu_xvfb')}")
print("Direct3D calls per presented frame on the splash (Wine's d3d11 trace):")
for v in ("d3d11-before", "d3d11-after"):
    if rows[v]["frame_Draw"]:
        print(f"  {v}: Draw {rows[v]['frame_Draw'][0]}, Map {rows[v]['frame_Map'][0]}, "
              f"IASetVertexBuffers {rows[v]['frame_IASetVertexBuffers'][0]}")
print("Keys not shown within the time-out (burst / panel, per round):")
for v in order:
    if v in rows:
        print(f"  {v}: {','.join(rows[v]['burst_missed'])} / {','.join(rows[v]['panel_missed'])}")
print("Images of the typed burst text (one image: no key lost or doubled):")
images = collections.Counter()
for v in order:
    for entry in rows[v]["burst_text_images"]:
        for part in entry.split(", "):
            digest, count = part.split(" x")
            images[digest] += int(count)
            print(f"  {v}: {part}")
print(f"  distinct over all variants: {len(images)}")
PY
