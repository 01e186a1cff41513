# Finding a program's window and reading what it shows: its client area, its
# screenshots, the natively composed frames it must match, and the colours of
# chosen pixels.
#
#   wid=$(wait_window TITLE SECS)      the client area of the window named TITLE;
#                                      fails soon after the program's first
#                                      frame if it has not the programs' size
#   window_size WID                    "WIDTHxHEIGHT" of the window
#   screenshot WID FILE                a PNG of the window
#   expect_same_image WHAT GOT WANT    the two images are equal pixel for pixel
#   pixel_difference A B               how many pixels of two images differ
#   compose_splash                     the natively composed splash frames,
#                                      $WORK/splash-caret-{on,off}.ppm
#   compose_frames SCRIPT [ROOT]       the frames that SCRIPT's input makes, composed
#                                      natively (tools/compose_frames.cpp) from
#                                      the assets in ROOT (the repository's)
#   expect_frame WID NAME              the window shows the composed frame NAME
#   expect_frame_stays WID NAME        ... and goes on showing it until it has
#                                      settled
#   watch_window WID SECS MODE ARGS..  a look with frame_watch.py; sets WATCH_RC
#                                      and WATCH_SAID
#   status_top                         the first window row of the status line
#   settled_since START CPU [TIMES]    the program has settled since SECONDS was
#                                      START and program_cpu_ms CPU
#   stuck_since START CPU              ... or has had next to no processor time
#                                      for ten settle times: it is stuck
#   settle_until COMMAND...            runs COMMAND until it succeeds, or
#                                      returns 1 once the program has settled
#   expect_splash WID                  the window shows a composed splash frame
#                                      pixel for pixel; prints the caret phases
#                                      seen ("on", "off")
#   style_value KIND NAME              a COLOR or METRIC of the shipped style
#   wait_colors WID SECS WHAT X Y RRGGBB...
#                                      waits until the window shows each colour
#                                      at its pixel, failing once it settled on
#                                      others
#   wait_panel WID SECS                waits until the Save / Load panel is drawn
#   panel_left                         the window column of the panel's left edge
#   status_line_art FILE               the panel's status line as "#"/"." text
# A look at the window fails as soon as the window has settled on something
# else (see SETTLE_SECS), not when its time runs out.

# The programs draw into a client area of this size. With no window manager
# Wine gives a window's client area an X window of its own, and where the
# program places it (Wine, SDL) differs from program to program, so the client
# area is found from the X windows: the one named TITLE if it has this size,
# else the first of its descendants that does (an OpenGL child window).
CLIENT_SIZE=960x768

client_area_of() { # wid; prints the client area's window id, or nothing
    if [ "$(window_size "$1")" = "$CLIENT_SIZE" ]; then
        printf '%s\n' "$1"
        return 0
    fi
    local child
    child=$(xwininfo -tree -id "$1" 2>/dev/null |
        awk -v size="$CLIENT_SIZE" '$1 ~ /^0x/ && $0 ~ " " size "[+-]" {print $1; exit}')
    [ -n "$child" ] || return 0
    child=$(printf '%d' "$child")
    # Keys go to the top-level window; focus_window finds it here.
    printf '%s\n' "$1" >"$WORK/toplevel-$child"
    printf '%s\n' "$child"
}

# The window's size is checked as soon as it is there: once the program has
# logged its first frame, its window has the client area or the test fails
# when the program has settled (the X server may learn of a child window that
# Wine made just before a moment later).
wait_window() { # title, seconds; prints the id of the window's client area
    local title=$1 secs=$2 wid="" found="" end=$((SECONDS + $2)) drawn="" drawn_cpu=0
    local start=$SECONDS start_cpu settled titles w
    start_cpu=$(running_cpu_ms)
    while [ "$SECONDS" -lt "$end" ]; do
        if [ -z "$drawn" ] && drew_first_frame; then
            drawn=$SECONDS drawn_cpu=$(program_cpu_ms)
        fi
        settled=""
        [ -n "$drawn" ] && settled_since "$drawn" "$drawn_cpu" && settled=1
        for wid in $(xdotool search --name "^${title}\$" 2>/dev/null); do
            found=$(client_area_of "$wid")
            [ -n "$found" ] && { printf '%s\n' "$found"; return 0; }
            [ -z "$settled" ] ||
                fail "the window titled '$title' has no $CLIENT_SIZE client area $((SECONDS - drawn)) s after the program's first frame: $(xwininfo -tree -id "$wid")"
        done
        if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            ended_before "a window titled '$title' appeared"
        fi
        ! stuck_since "$start" "$start_cpu" ||
            fail "no window titled '$title' after $((SECONDS - start)) s, the program being stuck"
        # A program that drew its first frame and settled with no window of
        # that title has titled its window otherwise.
        if [ -n "$settled" ]; then
            titles=""
            for w in $(program_windows); do titles+=" '$(xdotool getwindowname "$w" 2>/dev/null || true)'"; done
            fail "no window titled '$title' $((SECONDS - drawn)) s after the program's first frame; its windows are titled$titles"
        fi
        sleep 0.2
    done
    [ -n "$wid" ] && fail "the window titled '$title' has no $CLIENT_SIZE client area: $(xwininfo -tree -id "$wid")"
    fail "no window titled '$title' within $secs s"
}

screenshot() { # wid, file
    import -window "$1" "$2" || fail "screenshot of window $1 failed"
}

# Pixel-exact comparison: fails with the count of differing pixels, keeping
# both images and a difference image for the reader.
expect_same_image() { # what, got.png, want.png
    local diff
    diff=$(compare -metric AE "$2" "$3" "$WORK/difference.png" 2>&1 >/dev/null) || true
    [ "$diff" = 0 ] || {
        mkdir -p "$PWD/wine-artifacts"
        cp "$2" "$PWD/wine-artifacts/$TEST_NAME-got.png"
        cp "$3" "$PWD/wine-artifacts/$TEST_NAME-want.png"
        [ -f "$WORK/difference.png" ] && cp "$WORK/difference.png" "$PWD/wine-artifacts/$TEST_NAME-difference.png"
        fail "$1: $diff pixels differ (images in $PWD/wine-artifacts)"
    }
}

# The window rows above the status line. Its play clock changes in every frame,
# so comparisons with a composed frame leave it out.
status_top() {
    printf '%s\n' $((768 - $(style_value METRIC HUD_HEIGHT) - $(style_value METRIC GAME_PADDING)))
}

# A look at the window fails once the window has settled on something else:
# it has shown nothing new for SETTLE_SECS while the program had SETTLE_CPU_MS
# of processor time (frame_watch.py says why that is enough; settled_since,
# which sees no pixels, counts from the start of its wait). The program takes
# 20 to 600 ms of it a second here, more as it draws with OpenGL; an emulated
# one is slower in all it does.
SETTLE_SECS=3
SETTLE_CPU_MS=100
if [ "$SLOW" = 1 ]; then
    SETTLE_SECS=60
    SETTLE_CPU_MS=2000
fi

# The processor time, in milliseconds, that the started program has had.
program_cpu_ms() {
    local stat
    stat=$(cat "/proc/$(program_pid)/stat" 2>/dev/null) || { echo 0; return 0; }
    stat=${stat##*) }
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($12 + $13) * 1000 / hz }' <<<"$stat"
}

# Whether the program has settled since a look began at SECONDS START, when it
# had had CPU milliseconds: SETTLE_SECS have passed and it had SETTLE_CPU_MS
# of processor time since, each TIMES over (default 1).
settled_since() { # start, cpu, [times]
    local times=${3:-1}
    [ $((SECONDS - $1)) -ge $((SETTLE_SECS * times)) ] &&
        [ $(($(program_cpu_ms) - $2)) -ge $((SETTLE_CPU_MS * times)) ]
}

# Whether the program is stuck since a wait began at SECONDS START, when it
# had had CPU milliseconds: ten settle times have passed in which it had less
# processor time than one settle asks for. A program that starts, draws or
# waits for input runs its loop and has far more; a blocked one has none, and
# never settles. A CPU of -1 (no program ran at the start) is never stuck.
stuck_since() { # start, cpu
    [ "$2" -ge 0 ] && [ $((SECONDS - $1)) -ge $((10 * SETTLE_SECS)) ] &&
        [ $(($(program_cpu_ms) - $2)) -lt "$SETTLE_CPU_MS" ]
}

# Runs COMMAND until it succeeds; returns 1 once the program has settled
# without that.
settle_until() { # command...
    local start=$SECONDS start_cpu
    start_cpu=$(program_cpu_ms)
    until "$@"; do
        settled_since "$start" "$start_cpu" && return 1
        sleep 0.1
    done
}

# The processor time of the started program when it runs, else -1: a wait
# that may begin before the program or after its end then skips stuck_since.
running_cpu_ms() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then program_cpu_ms; else echo -1; fi
}

# Watches the started program's window with frame_watch.py for at most SECS
# (or what is left of the test's limit); WATCH_RC is its exit code, WATCH_SAID
# its line, and $WORK/watched.ppm the last look when it failed.
watch_window() { # wid, seconds, mode, args...
    local wid=$1 secs=$2 pid
    shift 2
    pid=$(program_pid)
    [ "$secs" -le "$(time_left)" ] || secs=$(time_left)
    WATCH_RC=0
    WATCH_SAID=$("$PYTHON" "$HARNESS_DIR/frame_watch.py" "$wid" "$pid" "$secs" "$SETTLE_SECS" \
        "$SETTLE_CPU_MS" "$(status_top)" "$WORK/watched.ppm" "$@" 2>&1) || WATCH_RC=$?
}

# Keeps the last look of a failed watch, and with a wanted frame that frame and
# the difference of the two, as NAME-got.png, NAME-want.png, NAME-difference.png.
keep_watched() { # name, [wanted frame]
    local to="$PWD/wine-artifacts/$TEST_NAME-$1"
    mkdir -p "$PWD/wine-artifacts"
    [ ! -f "$WORK/watched.ppm" ] || convert "$WORK/watched.ppm" "$to-got.png" || true
    if [ -n "${2:-}" ]; then
        convert "$2" "$to-want.png" || true
        # compare ends with 1 when the images differ, as they do here.
        [ ! -f "$WORK/watched.ppm" ] || compare "$WORK/watched.ppm" "$2" "$to-difference.png" 2>/dev/null || true
    fi
}

# Composes the frames that a script of input actions makes (see
# tools/compose_frames.cpp) as $WORK/frames/NAME-{on,off}.ppm, for expect_frame.
# The composer's start-up log and save folder are in $WORK/frames too.
compose_frames() { # script, [asset root]
    mkdir -p "$WORK/frames"
    printf '%s\n' "$1" >"$WORK/frames.script"
    run_composer "${2:-$QUORVEX_REPO_ROOT}" "$WORK/frames" "$WORK/frames.script"
}

# Runs the native frame composer of the tests on the assets in ROOT: without
# SCRIPT it writes the splash frames.
run_composer() { # asset root, output folder, [script]
    local composer=${QUORVEX_FRAME_COMPOSER:-$QUORVEX_REPO_ROOT/build/native/compose_frames}
    [ -x "$composer" ] || fail "the native frame composer $composer is missing (build the native tree)"
    "$composer" "$@" >"$WORK/composer.out" 2>&1 ||
        fail "the native frame composer failed: $(cat "$WORK/composer.out")"
}

# The window shows the composed frame NAME, with the caret lit or not; it fails
# as soon as the window has settled on another.
expect_frame() { # wid, name
    look_for_frame "$1" "$2" frame "show"
}

# The window keeps showing the composed frame NAME until it has settled: what
# was sent before changed nothing.
expect_frame_stays() { # wid, name
    look_for_frame "$1" "$2" stay "stay at"
}

look_for_frame() { # wid, name, frame | stay, what it did not do
    local frames="$WORK/frames/$2"
    [ -f "$frames-on.ppm" ] || fail "no composed frame $2"
    watch_window "$1" "$(time_left)" "$3" "$frames-on.ppm" "$frames-off.ppm"
    [ "$WATCH_RC" = 0 ] && return 0
    keep_watched "$2" "$frames-off.ppm"
    fail "the window did not $4 the frame $2: it $WATCH_SAID (images in $PWD/wine-artifacts)"
}

compose_splash() {
    run_composer "$QUORVEX_REPO_ROOT" "$WORK"
}

# The caret blinks with the clock, so a screenshot shows one of two frames.
# A frame is copied to the window in one piece, but a capture can still fall
# between two blits; a few tries settle it.
expect_splash() { # wid
    local matched="" try phase
    for try in 1 2 3 4 5 6; do
        screenshot "$1" "$WORK/splash-$try.png"
        for phase in on off; do
            if [ "$(pixel_difference "$WORK/splash-$try.png" "$WORK/splash-caret-$phase.ppm")" = 0 ]; then
                matched="$matched $phase"
            fi
        done
        [[ "$matched" == *on* && "$matched" == *off* ]] && break
        sleep 0.3
    done
    [ -n "$matched" ] || expect_same_image "the splash window against the composed frame" \
        "$WORK/splash-1.png" "$WORK/splash-caret-off.ppm"
    printf '%s\n' "$matched"
}

window_size() { # wid
    xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'
}

pixel_difference() { # a, b
    compare -metric AE "$1" "$2" null: 2>&1 >/dev/null || true
}

style_value() { # kind, name
    local v
    v=$(awk -F'|' -v k="$1" -v n="$2" '$1 == k && $2 == n {print $3}' \
        "$QUORVEX_REPO_ROOT/style/native-css.mcode" | tr -d '\r')
    [ -n "$v" ] || fail "no $1 $2 in the shipped style"
    printf '%s\n' "$v"
}

wait_colors() { # wid, seconds, what, then x, y, RRGGBB for each pixel
    local wid=$1 secs=$2 what=$3 i want="" specs=()
    shift 3
    local args=("$@")
    for ((i = 0; i < ${#args[@]}; i += 3)); do
        specs+=("${args[i]},${args[i + 1]},${args[i + 2]^^}")
        want="$want${args[i + 2]^^} "
    done
    watch_window "$wid" "$secs" pixels "${specs[@]}"
    [ "$WATCH_RC" = 0 ] && return 0
    keep_watched "colors"
    fail "$what: the window did not show $want: it $WATCH_SAID (the window in $PWD/wine-artifacts)"
}

# The panel dims the rest of the window to the overlay colour, and its border
# runs down its left edge. Once it is drawn the program has taken every key
# before the one that opened it, so a click on the panel is not lost in a backlog.
wait_panel() { # wid, seconds
    wait_colors "$1" "$2" "the Save / Load panel" \
        2 2 "$(style_value COLOR OVERLAY)" "$(panel_left)" 400 "$(style_value COLOR PANEL_BORDER)"
}

# The panel is PANEL_WIDTH wide and centred; its buttons share one row.
panel_left() {
    printf '%s\n' $(((960 - $(style_value METRIC PANEL_WIDTH)) / 2))
}

# The band of the panel that its status line is drawn in, below the slot list
# and above the buttons, as a -crop geometry.
status_line_band() {
    printf '%s\n' "$(($(style_value METRIC PANEL_WIDTH) - 32))x32+$(($(panel_left) + 16))+512"
}

status_line_shot() { # wid, band, file
    screenshot "$1" "$WORK/status-window.png"
    convert "$WORK/status-window.png" -crop "$2" +repage "$3" ||
        fail "cannot cut the status line out of $WORK/status-window.png"
}

# The status line's text as the pixels that show it, one row of "#" and "."
# a pixel row, for a failure's report.
status_line_art() { # file
    convert "$1" txt:- | awk -v ink="#$(style_value COLOR HUD)" '
        NR > 1 { split($1, p, "[,:]"); x = p[1] + 0; y = p[2] + 0
                 if (toupper($3) == toupper(ink)) { on[x, y] = 1; if (x > right) right = x
                     if (left == "" || x < left) left = x; if (y > bottom) bottom = y
                     if (top == "" || y < top) top = y } }
        END { if (left == "") { print "(nothing)"; exit }
              for (y = top; y <= bottom; y += 2) { row = ""
                  for (x = left; x <= right; x += 2) row = row (((x, y) in on) ? "#" : ".")
                  print row } }'
}
