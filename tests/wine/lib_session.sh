# The Wine tests' session and display: a private Xvfb display, a private Wine
# prefix copied from the template, and one booted Wine session that every run
# of a test shares; wine_setup makes them and the teardown removes them.
# Wine's own failed starts are told from a program's and made again here.
#
# Every Wine command writes to a file ($WORK/session.out, program.out), never
# to a pipe of the shell's, and a start that Wine itself failed is made again
# (see start_wine_session and launch_program).
#
#   wine_setup                         once, at the top of a test
#   start_wine_session [LAUNCHER..]    boots the prefix's Wine session (done by
#                                      wine_setup; LAUNCHER runs the server and
#                                      the boot under the test's limits); a boot
#                                      that Wine failed is made again, up to
#                                      $WINE_START_ATTEMPTS times in all
#   stop_wine_session                  ends it and waits for its processes
#   session_pids [TEXT]                the session's processes, one pid a line;
#                                      with TEXT only those whose command line
#                                      holds it (e.g. services.exe)
#   retry_wine_start WHAT AGAIN START..
#                                      runs START until Wine starts it
#   $LINK_REFUSAL_MARKER               while this file exists the session's Wine
#                                      server makes no hard links, as on a file
#                                      system without them

# Sets WINE_FAILURE to Wine's message of a failed start, if FILE has one after
# its first SIZE bytes.
wine_failed_since() { # file, size
    WINE_FAILURE=$(tail -c +"$(($2 + 1))" "$1" 2>/dev/null | grep -m 1 -E "$WINE_START_FAILURE") || return 1
}

wine_cleanup() {
    local rc=$?
    set +e
    stop_program >/dev/null 2>&1
    if [ -n "$WORK" ] && [ -d "$WORK/prefix" ]; then
        WINEPREFIX="$WORK/prefix" stop_wine_session >/dev/null 2>&1
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    if [ -n "$WORK" ] && [ -z "${QUORVEX_KEEP_WORK:-}" ]; then rm -rf "$WORK"; fi
    # Without its owner a kept folder is never swept by a later test.
    [ -n "${QUORVEX_KEEP_WORK:-}" ] && rm -f "$WORK/owner" && harness_note "scratch folder kept: $WORK"
    exit $rc
}

# The display does not repeat held keys (-r): on a busy machine xdotool may
# stall between a key's press and its release for longer than the repeat delay,
# and the repeats would type what the test never pressed (a second letter, or
# after Ctrl+V's Ctrl goes up first, a "v").
start_display() {
    local fd_file="$WORK/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$fd_file" \
        >"$WORK/xvfb.out" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -s "$fd_file" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.out")"
        sleep 0.1
    done
    [ -s "$fd_file" ] || fail "Xvfb did not report its display within 10 s"
    export DISPLAY=":$(tr -d '\n' <"$fd_file")"
}

# The template prefix comes from scripts/setup, which caches one (with the
# 32-bit part, windows/syswow64, where this machine can run 32-bit Wine) outside
# the repository. Without it one is made here once under a lock, so parallel
# tests never build it twice. Each test then gets its own copy, and so its own
# wineserver, display and clipboard owner. The large system folders are shared
# by hard links, since Wine only reads them.
choose_template() {
    if [ -n "${QUORVEX_WINE_TEMPLATE:-}" ]; then
        WINE_TEMPLATE=$QUORVEX_WINE_TEMPLATE
    elif [ -f "$WINE_CACHE/prefix/.quorvex-ready" ]; then
        WINE_TEMPLATE=$WINE_CACHE/prefix
    else
        WINE_TEMPLATE=/tmp/quorvex-wineprefix-template
    fi
}

make_template() {
    [ -f "$WINE_TEMPLATE/.quorvex-ready" ] && return 0
    (
        flock 9
        if [ ! -f "$WINE_TEMPLATE/.quorvex-ready" ]; then
            harness_note "creating the Wine prefix template $WINE_TEMPLATE"
            rm -rf "$WINE_TEMPLATE"
            # With 32-bit Wine installed, wineboot also fills syswow64 under
            # emulation, which takes minutes.
            WINEPREFIX="$WINE_TEMPLATE" DISPLAY="" timeout 900 "${WINE_LAUNCH[@]}" "$WINE64" wineboot -i \
                >"$WORK/wineboot.out" 2>&1 || true
            WINEPREFIX="$WINE_TEMPLATE" timeout 60 "$WINESERVER" -w >>"$WORK/wineboot.out" 2>&1
            [ -f "$WINE_TEMPLATE/system.reg" ] ||
                { cat "$WORK/wineboot.out" >&2; exit 1; }
            touch "$WINE_TEMPLATE/.quorvex-ready"
        fi
    ) 9>"$WINE_TEMPLATE.lock" || fail "could not create the Wine prefix template $WINE_TEMPLATE"
}

prepare_prefix() {
    choose_template
    make_template
    if [ "$SLOW" = 1 ] && [ ! -f "$WINE_TEMPLATE/drive_c/windows/syswow64/kernel32.dll" ]; then
        fail "the Wine prefix $WINE_TEMPLATE has no 32-bit part (windows/syswow64); run scripts/setup"
    fi
    local top dir
    mkdir -p "$WORK/prefix"
    # Each level is copied but for the one folder below it that is copied
    # deeper; system32 and syswow64 are linked.
    for top in . drive_c drive_c/windows; do
        mkdir -p "$WORK/prefix/$top"
        (cd "$WINE_TEMPLATE/$top" && find . -mindepth 1 -maxdepth 1 ! -name drive_c ! -name windows \
            ! -name system32 ! -name syswow64 -exec cp -a {} "$WORK/prefix/$top/" \;)
    done
    for dir in system32 syswow64; do
        [ -d "$WINE_TEMPLATE/drive_c/windows/$dir" ] &&
            cp -al "$WINE_TEMPLATE/drive_c/windows/$dir" "$WORK/prefix/drive_c/windows/$dir"
    done
    # A program that crashes ends at once with its exception code: Wine's
    # debugger writes its backtrace to the program's output and shows no
    # dialog that would wait for a click until the test's limit.
    printf '%s\n' "" '[Software\\Wine\\WineDbg]' '"ShowCrashDialog"=dword:00000000' "${USER_REGISTRY[@]}" \
        >>"$WORK/prefix/user.reg"
    export WINEPREFIX="$WORK/prefix"
}

# All runs of a test share one booted Wine session, as programs on a machine
# share one running Windows: the server stays until the teardown (or the test's
# limit, should the teardown never come), and the first window of the session,
# here rundll32's, has the desktop set up the displays before any program under
# test starts. Without this every run booted Wine anew beside the program, and
# under load a program once found no display ("No displays available").
#
# The session's processes (wineserver, services.exe and the rest) keep the
# output they were started with until the session ends, so it is a file: had
# it been a pipe, of `$(...)` say, the shell would have waited for its end
# until then. When the session's first process fails to start, the next Wine
# command starts wineboot and the services, so such a boot is ended and made
# anew, as is one whose first process left no services running.
start_wine_session() { # [launcher...]
    retry_wine_start session "booting the session again" boot_or_stop_wine_session "$@"
}

# A boot that Wine failed leaves no part of the session behind.
boot_or_stop_wine_session() { # [launcher...]
    boot_wine_session "$@" && return 0
    stop_wine_session
    return 1
}

# One boot: returns 1, with Wine's message in WINE_FAILURE, when Wine failed it.
boot_wine_session() { # [launcher...]
    local out="$WORK/session.out" deadline=$((SECONDS + $(time_left))) from
    "$@" env LD_PRELOAD="$SERVER_KILL_LOG:$LINK_REFUSAL" QUORVEX_SERVER_KILLS="$WORK/server-kills" \
        QUORVEX_REFUSE_LINKS="$LINK_REFUSAL_MARKER" \
        "$WINESERVER" -p"$TEST_LIMIT" >>"$out" 2>&1 || fail "the Wine server did not start"
    while :; do
        from=$(file_size "$out")
        "$@" "${WINE_LAUNCH[@]}" "$WINE64" rundll32.exe >>"$out" 2>&1 || true
        wine_failed_since "$out" "$from" && return 1
        if [ -z "$(session_pids services.exe)" ]; then
            WINE_FAILURE="no services.exe runs after the session's first start"
            return 1
        fi
        from=$(file_size "$out")
        "$@" "${WINE_LAUNCH[@]}" "$WINE64" reg query 'HKLM\HARDWARE\DEVICEMAP\VIDEO' >>"$out" 2>&1 || true
        wine_failed_since "$out" "$from" && return 1
        tail -c +"$((from + 1))" "$out" | grep -qF '\Device\Video0' && return 0
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "Wine set up no display within the test's limit; the display registry said: $(tail -c +"$((from + 1))" "$out")"
        sleep 1
    done
}

stop_wine_session() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 20 "$WINESERVER" -w >/dev/null 2>&1 || true
}

# Every process of the session carries the prefix's WINEPREFIX, which no other
# Wine work on the machine has; Wine shows a Windows program's path as its
# command line (C:\windows\system32\services.exe).
session_pids() { # [text]
    local pid
    for pid in $(grep -lsxzF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|'); do
        [ -z "${1:-}" ] || tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF -- "$1" || continue
        printf '%s\n' "$pid"
    done
}

# Where this machine cannot run 32-bit x86 programs, a test of an i686
# program is skipped with the reason, which scripts/setup left in the cache.
check_loader() {
    [ -x "$WINE" ] || fail "$WINE is missing (run scripts/setup)"
    [ "$SLOW" = 1 ] || return 0
    local why
    timeout 300 "$WINE" --version >"$WORK/loader.out" 2>&1 && return 0
    why=$(cat "$WINE_CACHE/no-i386-emulation" 2>/dev/null) ||
        why="no binfmt_misc entry runs 32-bit x86 programs (scripts/setup makes one where it can); it said: $(cat "$WORK/loader.out")"
    skip "this machine cannot run the 32-bit Wine loader $WINE: $why"
}

# ctest kills a test at its time limit, and then the teardown never runs. So
# each scratch folder names the test's shell (its process id and start time),
# and every test first removes the folders whose shell is gone.
process_tag() { # pid: the pid and its start time, which a reused pid does not share
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    echo "$1 $(cut -d' ' -f20 <<<"$stat")"
}

sweep_dead_scratch() {
    local dir owner
    for dir in "${TMPDIR:-/tmp}"/quorvex-wine-*.*; do
        owner=$(cat "$dir/owner" 2>/dev/null) || continue
        [ "$(process_tag "${owner%% *}")" == "$owner" ] || rm -rf "$dir" 2>/dev/null
    done
    return 0
}

wine_setup() {
    : "${QUORVEX_REPO_ROOT:?set QUORVEX_REPO_ROOT to the repository root}"
    # Programs start from folders of their own, so every path is made whole.
    QUORVEX_REPO_ROOT=$(realpath -m "$QUORVEX_REPO_ROOT")
    QUORVEX_WIN_BUILD=$(realpath -m "${QUORVEX_WIN_BUILD:-$QUORVEX_REPO_ROOT/build/win-x86_64}")
    [ -f "$QUORVEX_WIN_BUILD/$PROGRAM" ] ||
        fail "$QUORVEX_WIN_BUILD/$PROGRAM is missing (run scripts/build)"
    TEST_TOOLS=$(realpath -m "${QUORVEX_TEST_TOOLS:-$QUORVEX_WIN_BUILD/test-tools}")
    EXIT_REPORTER=$TEST_TOOLS/report_exit_code.exe
    [ -f "$EXIT_REPORTER" ] || fail "$EXIT_REPORTER is missing (run scripts/build)"
    SERVER_KILL_LOG=$(realpath -m "${QUORVEX_SERVER_KILL_LOG:-$QUORVEX_REPO_ROOT/build/native/test-tools/server_kill_log.so}")
    [ -f "$SERVER_KILL_LOG" ] || fail "$SERVER_KILL_LOG is missing (build the native tree)"
    LINK_REFUSAL=$(realpath -m "${QUORVEX_LINK_REFUSAL:-$(dirname "$SERVER_KILL_LOG")/link_refusal.so}")
    [ -f "$LINK_REFUSAL" ] || fail "$LINK_REFUSAL is missing (build the native tree)"
    LAUNCH_WINE=$(pe_loader "$EXIT_REPORTER")
    sweep_dead_scratch
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-wine-$TEST_NAME.XXXXXX")
    trap wine_cleanup EXIT
    LINK_REFUSAL_MARKER=$WORK/refuse-links
    process_tag $$ >"$WORK/owner.new" && mv "$WORK/owner.new" "$WORK/owner"
    # The Wine server keeps its socket and lock in $TMPDIR/wine-*/server-*,
    # which stay after it ends; inside $WORK they go with the teardown.
    export TMPDIR=$WORK
    trap 'exit 130' INT TERM
    check_loader
    start_display
    prepare_prefix
    start_wine_session
}

# Runs START (a command that tries once to start the session or a Windows
# program, and returns 1 with Wine's message in WINE_FAILURE where Wine could
# not start it) until it succeeds, $WINE_START_ATTEMPTS times at most; each
# retry is noted, ending with AGAIN.
retry_wine_start() { # what, again, start...
    local what=$1 again=$2 attempt
    shift 2
    for ((attempt = 1; ; attempt++)); do
        "$@" && return 0
        [ "$attempt" -lt "$WINE_START_ATTEMPTS" ] || fail "Wine start failed ($what) $attempt times: $WINE_FAILURE"
        harness_note "Wine start failed ($what, attempt $attempt of $WINE_START_ATTEMPTS): $WINE_FAILURE; $again"
    done
}
