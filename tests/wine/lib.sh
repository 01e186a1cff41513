# Shared harness of the Wine tests; source it from a tests/wine/*.sh script.
#
# What a test runs and how, each defaulting to the x86-64 Software program:
#   QUORVEX_WIN_BUILD     the Windows build folder holding the programs
#                         (build/win-x86_64)
#   QUORVEX_PROGRAM       the program under test (quorvex-software.exe)
#   QUORVEX_WINDOW_TITLE  its window title ("Quorvex / Software"); the backend
#                         name of its log lines is the part after "Quorvex / "
#   QUORVEX_WINE          the Wine loader: /usr/lib/wine/wine64 for x86-64
#                         programs, /usr/lib/wine/wine for i686 ones (a 32-bit
#                         ELF program, which this machine runs only under qemu's
#                         user-mode emulation: then the test is skipped, with
#                         the reason, where that emulation is not registered)
#   QUORVEX_WINE_TEMPLATE the prefix to copy (default: the one scripts/setup
#                         caches, else one made once under /tmp)
#   QUORVEX_WINE_PRELOAD  LD_PRELOAD for the Wine processes that start
#                         programs, and so for the programs (none by default;
#                         slow_loader_exit_test sets it, and a whole run can)
#   QUORVEX_TEST_TOOLS    the folder of the Windows test tools that every
#                         program is started through and that read the
#                         clipboard (the build's test-tools; ctest gives the
#                         x86-64 build's, which need no emulation)
#   QUORVEX_SERVER_KILL_LOG the library preloaded into the session's Wine
#                         server that notes the processes it kills
#                         (server_kill_log.c; default: the native build's)
#   QUORVEX_LINK_REFUSAL  the one preloaded beside it that fails the server's
#                         hard links while $LINK_REFUSAL_MARKER exists
#                         (link_refusal.c; default: beside the first)
# ctest also gives QUORVEX_REPO_ROOT. wine_setup makes a private scratch folder
# ($WORK), a private Xvfb display and a private Wine prefix (a quick copy of the
# template), and tears all of it down when the script exits; the folder of a
# test killed before that goes at the next test's wine_setup. A failing check
# ends the script with the start-up log and the program's output attached.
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
#   run=$(stage_run_dir NAME [assets]) a folder under $WORK holding the three
#                                      programs and SDL2-32.dll; with "assets"
#                                      also a copy of data/, microcode/, style/
#   run_program DIR EXE SECS [ARGS..]  runs EXE in DIR to its end; sets APP_RC
#                                      to the code it ended with, and fails
#                                      when it was killed or crashed, or the
#                                      harness got no code of its own
#   start_program DIR EXE [ARGS..]     starts EXE in DIR (in LAUNCH_CWD where
#                                      that is set) in the background and
#                                      returns once it has written to its log,
#                                      shown a window or ended; sets APP_PID.
#                                      Both start EXE again, up to
#                                      $WINE_START_ATTEMPTS times in all, where
#                                      Wine could not start it at all, and
#                                      read its exit code from its Windows
#                                      process (see launch_program)
#   program_pid                        the Unix process of the started program
#   start_game NAME                    stages NAME with the assets, starts
#                                      $PROGRAM there and leaves the splash
#                                      with Enter; sets run and wid
#   wid=$(wait_window TITLE SECS)      the client area of the window named TITLE
#   focus_window WID                   gives it the keyboard focus
#   screenshot WID FILE                a PNG of the window
#   expect_same_image WHAT GOT WANT    the two images are equal pixel for pixel
#   wait_program SECS                  waits for the started program to end
#                                      by itself; sets APP_RC and fails as
#                                      run_program does
#   wait_end SECS                      waits for it however it ends; sets
#                                      APP_RC, APP_RC_FROM and APP_END (see
#                                      read_verdict)
#   close_window WID                   Alt+F4, the close request (WM_CLOSE)
#   expect_clean_close DIR WID SECS    a close request ends the program in DIR
#                                      with code 0 and its shutdown line
#   stop_program                       ends it (close request first, then kill)
#   log_messages DIR                   the start-up log's messages, one a line,
#                                      after checking every line's date, time
#                                      and CR LF ending
#   line_of N TEXT                     line N of TEXT (negative: from the end)
#   time_left                          seconds left of the test's own limit
#   fail MSG / expect_eq WHAT GOT WANT
#   panel_outcome DIR WID BUTTON LINE [N]
#                                      clicks a Save / Load panel button and
#                                      waits for the status line to change; then
#                                      the log must show LINE (N times), or the
#                                      test fails at once, showing the status line
#   $LINK_REFUSAL_MARKER               while this file exists the session's Wine
#                                      server makes no hard links, as on a file
#                                      system without them
#   harness_note MSG                   a line on stderr of what the harness did,
#                                      also kept in $WORK/notes
#   skip MSG                           ends the test as skipped (exit 77), saying why
#
# $PROGRAM, $PROGRAM_TITLE and $BACKEND_NAME name the program under test;
# $SLOW is 1 when it runs under emulation, where everything takes far longer.
# $PYTHON is the Python 3 to run helpers with, $HARNESS_DIR this folder.

set -euo pipefail

# Named by its full path, so that a helper is found however the script was
# started and wherever a program is started from.
HARNESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINE="${QUORVEX_WINE:-/usr/lib/wine/wine64}"
# The session is booted with the 64-bit loader, which also serves 32-bit programs.
WINE64=/usr/lib/wine/wine64
PROGRAM="${QUORVEX_PROGRAM:-quorvex-software.exe}"
PROGRAM_TITLE="${QUORVEX_WINDOW_TITLE:-Quorvex / Software}"
BACKEND_NAME="${PROGRAM_TITLE#Quorvex / }"
# The 64-bit server serves the prefix whichever loader starts first: Wine runs
# the server that WINESERVER names, and a 32-bit one cannot serve this prefix.
export WINESERVER=/usr/lib/wine/wineserver64
# Wine's own errors go to program.out, which a failure report shows.
export WINEDEBUG=fixme-all
# Mesa's shader cache keeps a thread that the loader joins on its way out, after
# the wineserver has seen the process end. On a loaded machine that took over
# the half second the server waits before it kills the loader, and the run then
# ended with SIGKILL (137) in place of the program's exit code.
export MESA_SHADER_CACHE_DISABLE=true
# Keep Wine from offering to install Mono and Gecko, which the programs never
# use, and leave out the bus of game controllers, winebus.sys, which they never
# use either: its winedevice.exe took a tenth of a core in every idle session,
# and a parallel run keeps eight sessions and more up.
export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys=d"
WINE_TEMPLATE=""
source "$HARNESS_DIR/../../scripts/wine_start.sh"
WINE_START_ATTEMPTS=3
WINE_FAILURE=""
# Debian's own Python, which scripts/setup installs: a version manager's shim
# found first on PATH (pyenv's, here) runs several shells before Python, and
# on the loaded machine that took 8 s a call against under one.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
TEST_NAME=$(basename "$0" .sh)
# A 32-bit ELF loader runs under emulation where a binfmt_misc entry hands
# such programs to qemu: the kernel looks at those entries before it runs a
# program itself. Elsewhere it runs as fast as the 64-bit one.
emulated_loader() { # loader
    [ -f "$1" ] && [ "$(od -An -tx1 -j4 -N1 "$1" 2>/dev/null | tr -d ' ')" = 01 ] || return 1
    local binfmt=/proc/sys/fs/binfmt_misc entry
    [ "$(head -n 1 "$binfmt/status" 2>/dev/null)" = enabled ] || return 1
    for entry in "$binfmt"/*; do
        [ "$(head -n 1 "$entry" 2>/dev/null)" = enabled ] && grep -qs '^interpreter .*qemu-i386' "$entry" && return 0
    done
    return 1
}
SLOW=0
emulated_loader "$WINE" && SLOW=1
WORK=""
XVFB_PID=""
APP_PID=""
APP_RC=""
APP_RC_FROM=""
APP_CODE_FILE=""
APP_RESULT_FILE=""
APP_EXE=""
APP_LIMIT=""
APP_END=""
APP_RUNS=0
REAPER=$HARNESS_DIR/run_reaped.py
# Lines of Wine's registry file format that a test adds to its prefix's user
# registry (HKEY_CURRENT_USER) before wine_setup boots the session.
USER_REGISTRY=()
APP_DIR=""
APP_STARTED=0

harness_note() {
    echo "[$TEST_NAME] $*" >&2
    [ -z "$WORK" ] || echo "[$TEST_NAME] $*" >>"$WORK/notes"
}

# The limit ctest gives the test, from the script's "# ctest-timeout:" line (else
# ctest's 300 s). A loaded machine may take many times longer than usual to
# answer input, so a wait on that answer may take what is left of it; the last
# half minute is kept for the failure report and the teardown.
TEST_LIMIT=$(sed -n 's/^# ctest-timeout: \([0-9][0-9]*\)$/\1/p' "$0" | head -n 1)
TEST_LIMIT=${TEST_LIMIT:-300}
time_left() {
    local left=$((TEST_LIMIT - SECONDS - 30))
    [ "$left" -gt 1 ] || left=1
    printf '%s\n' "$left"
}

# Everything a reader needs to see why a test failed: the start-up logs and the
# program's own output.
attach_logs() {
    [ -n "$WORK" ] && [ -d "$WORK" ] || return 0
    local f
    while IFS= read -r f; do
        echo "---- $f" >&2
        tr -d '\r' <"$f" | tail -n 60 >&2
    done < <(find "$WORK" -path "$WORK/prefix" -prune -o -type f \( -name 'Quorvex-Startup.log' \
        -o -name 'program.out' -o -name 'session.out' \) -print 2>/dev/null | sort)
}

fail() {
    echo "FAIL [$TEST_NAME]: $*" >&2
    attach_logs
    exit 1
}

# ctest counts exit 77 as a skip (SKIP_RETURN_CODE), and shows this reason.
skip() {
    echo "SKIP [$TEST_NAME]: $*"
    exit 77
}

expect_eq() { # what, got, want
    [ "$2" == "$3" ] || fail "$1: got '$2', expected '$3'"
}

line_of() { # n (1-based; negative counts from the end), text
    if [ "$1" -lt 0 ]; then tail -n "$((-$1))" <<<"$2" | head -n 1; else sed -n "${1}p" <<<"$2"; fi
}

windows_path() { # a Unix path as Wine's drive Z: names it
    printf 'Z:%s\n' "$(tr / '\\' <<<"$1")"
}

file_size() { # file; 0 when there is none
    stat -c %s "$1" 2>/dev/null || echo 0
}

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

copy_asset_tree() { # to
    local d
    for d in data microcode style; do
        [ -d "$QUORVEX_REPO_ROOT/$d" ] && cp -r "$QUORVEX_REPO_ROOT/$d" "$1/"
    done
    return 0
}

stage_run_dir() { # name [assets]
    local dir="$WORK/$1" f
    mkdir -p "$dir"
    for f in "$QUORVEX_WIN_BUILD"/*.exe "$QUORVEX_WIN_BUILD"/SDL2-32.dll; do
        [ -f "$f" ] && cp "$f" "$dir/"
    done
    [ "${2:-}" = assets ] && copy_asset_tree "$dir"
    printf '%s\n' "$dir"
}

# Every program runs under report_exit_code.exe, a test tool of the build, and
# that under run_reaped.py. The Wine server kills a Unix loader that is still
# there half a second after its Windows process ended, so a loader slow to
# leave (under emulation, on a loaded machine) ends with SIGKILL (137)
# whatever the program returned. The tool waits for the Windows process and
# writes down the code it ended with; run_reaped.py reaps the program's loader
# and tells from that, and from the processes that the session's server says
# it killed (server_kill_log.c), whether the program ended by itself or was
# killed. wait_end reads its verdict. APP_PID is run_reaped.py, the shell's
# child; program_pid finds the program's own process.
#
# A program that Wine could not start at all has Wine's message in the start's
# output and nothing added to its log, which it writes first thing; it is
# started again. One that wrote its log has started, and how it failed is the
# test's to judge. A program that keeps no log (a test tool) shows that it runs
# by its window.
launch_program() { # time limit ("" for none), dir, exe, args...
    local limit=$1 dir=$2 exe=$3
    shift 3
    APP_RUNS=$((APP_RUNS + 1))
    APP_CODE_FILE="$WORK/exit-code.$APP_RUNS"
    APP_RESULT_FILE="$WORK/exit-result.$APP_RUNS"
    APP_EXE="$(windows_path "$dir/$exe")"
    local cmd=("${WINE_LAUNCH[@]}" "$LAUNCH_WINE" "$EXIT_REPORTER" "$(windows_path "$APP_CODE_FILE")"
        "$APP_EXE" "$@")
    [ -z "$limit" ] || cmd=(timeout -k 5 "$limit" "${cmd[@]}")
    [ -z "${QUORVEX_WINE_PRELOAD:-}" ] || cmd=(env LD_PRELOAD="$QUORVEX_WINE_PRELOAD" "${cmd[@]}")
    cmd=("$PYTHON" "$REAPER" "$APP_RESULT_FILE" "$APP_CODE_FILE" "$WORK/server-kills" "${cmd[@]}")
    APP_DIR=$dir
    APP_LIMIT=$limit
    APP_RC=""
    retry_wine_start "$exe" "starting it again" launch_program_once "$dir" "$exe" "${cmd[@]}"
}

launch_program_once() { # dir, exe, command...
    local dir=$1 exe=$2 out_size log_size end polls
    shift 2
    out_size=$(file_size "$WORK/program.out")
    log_size=$(file_size "$dir/Quorvex-Startup.log")
    rm -f "$APP_CODE_FILE" "$APP_RESULT_FILE"
    APP_STARTED=$SECONDS
    (cd "${LAUNCH_CWD:-$dir}" && exec "$@") >>"$WORK/program.out" 2>&1 &
    APP_PID=$!
    end=$((SECONDS + $(time_left))) polls=0
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$(file_size "$dir/Quorvex-Startup.log")" -gt "$log_size" ] && return 0
        # The windows are looked at less often: only a tool needs them.
        if ((++polls % 10 == 0)) && [ -n "$(program_windows)" ]; then
            return 0
        fi
        [ "$SECONDS" -lt "$end" ] ||
            fail "$exe neither wrote its log nor showed a window in the $((SECONDS - APP_STARTED)) s left of the test's limit"
        sleep 0.1
    done
    [ "$(file_size "$dir/Quorvex-Startup.log")" -eq "$log_size" ] &&
        wine_failed_since "$WORK/program.out" "$out_size" || return 0
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    return 1
}

# The Unix process of the program that launch_program started, while it runs:
# the latest started Wine process of this session whose command line names
# the program and not the tool that started it (an earlier run from the same
# folder may still be on its way out).
running_program_pid() {
    local pid stat started latest=-1 found=""
    for pid in $(session_pids "$APP_EXE"); do
        tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF report_exit_code && continue
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        started=$(cut -d' ' -f20 <<<"${stat##*) }")
        [ "$started" -gt "$latest" ] && latest=$started found=$pid
    done
    [ -z "$found" ] || printf '%s\n' "$found"
}

program_pid() { # waits for it, as long as the program runs
    local pid
    while :; do
        pid=$(running_program_pid)
        [ -n "$pid" ] && { printf '%s\n' "$pid"; return 0; }
        [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null || ended_before "its process was found"
        [ "$(time_left)" -gt 1 ] || fail "the process of $APP_EXE was not found"
        sleep 0.1
    done
}

program_windows() { # the X windows of the running program
    local pid
    pid=$(running_program_pid)
    [ -z "$pid" ] || xdotool search --pid "$pid" 2>/dev/null || true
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

# A test tool of $TEST_TOOLS, run to its end with the loader of its own kind
# while a program under test may run; it tells its outcome by the files it
# writes, never by its status. Started again where Wine could not start it.
run_tool() { # seconds, exe, args...
    local exe=$TEST_TOOLS/$2
    [ -f "$exe" ] || fail "$exe is missing (run scripts/build)"
    retry_wine_start "$exe" "starting it again" run_tool_once "$1" "$exe" "${@:3}"
}

run_tool_once() { # seconds, exe, args...
    local from
    from=$(file_size "$WORK/tools.out")
    (cd "$WORK" && exec timeout -k 5 "$1" "${WINE_LAUNCH[@]}" "$(pe_loader "$2")" "$2" "${@:3}") \
        >>"$WORK/tools.out" 2>&1 || true
    ! wine_failed_since "$WORK/tools.out" "$from"
}

# A test tool of $TEST_TOOLS that serves a whole test, started in the
# background, since each start of a Windows program takes seconds on a busy
# machine. It shows that it runs by writing READY; TOOL_PID is its Unix side.
# Started again where Wine could not start it.
start_tool() { # seconds, ready file, exe, args...
    local exe=$TEST_TOOLS/$3
    [ -f "$exe" ] || fail "$exe is missing (run scripts/build)"
    retry_wine_start "$exe" "starting it again" start_tool_once "$1" "$2" "$exe" "${@:4}"
}

start_tool_once() { # seconds, ready file, exe, args...
    local ready=$2 exe=$3 from
    from=$(file_size "$WORK/tools.out")
    rm -f "$ready"
    (cd "$WORK" && exec timeout -k 5 "$1" "${WINE_LAUNCH[@]}" "$(pe_loader "$exe")" "$exe" "${@:4}") \
        >>"$WORK/tools.out" 2>&1 &
    TOOL_PID=$!
    while [ ! -f "$ready" ]; do
        if ! kill -0 "$TOOL_PID" 2>/dev/null; then
            wait "$TOOL_PID" 2>/dev/null || true
            break
        fi
        [ "$(time_left)" -gt 1 ] || fail "${exe##*/} did not start within the test's limit"
        sleep 0.1
    done
    [ -f "$ready" ] && return 0
    wine_failed_since "$WORK/tools.out" "$from" ||
        fail "${exe##*/} ended before it was ready: $(tail -c +"$((from + 1))" "$WORK/tools.out")"
    return 1
}

# The Wine loader for a Windows executable: the 64-bit one for an x86-64
# program, else the 32-bit one.
pe_loader() { # exe
    local header
    header=$(od -An -tx1 -j "$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')" -N 6 "$1" | tr -d ' \n')
    if [ "$header" = 504500006486 ]; then printf '%s\n' "$WINE64"; else printf '%s\n' /usr/lib/wine/wine; fi
}

run_program() { # dir, exe, seconds, args...
    local dir=$1 exe=$2 secs=$3
    shift 3
    launch_program "$secs" "$dir" "$exe" "$@"
    # timeout has ended it 5 s after its limit.
    wait_program $((secs + 10))
}

start_program() { # dir, exe, args...
    launch_program "" "$@"
}

start_game() { # name
    run=$(stage_run_dir "$1" assets)
    start_program "$run" "$PROGRAM"
    wid=$(wait_window "$PROGRAM_TITLE" "$(time_left)")
    wait_log_line "$run" "Initial frame rendered successfully" "$(time_left)"
    press "$wid" Return
    wait_log_line "$run" "Enter accepted: splash -> gameplay" "$(time_left)"
}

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

wait_window() { # title, seconds; prints the id of the window's client area
    local title=$1 secs=$2 wid="" found="" end=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$end" ]; do
        for wid in $(xdotool search --name "^${title}\$" 2>/dev/null); do
            found=$(client_area_of "$wid")
            [ -n "$found" ] && { printf '%s\n' "$found"; return 0; }
        done
        if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            ended_before "a window titled '$title' appeared"
        fi
        sleep 0.2
    done
    [ -n "$wid" ] && fail "the window titled '$title' has no $CLIENT_SIZE client area: $(xwininfo -tree -id "$wid")"
    fail "no window titled '$title' within $secs s"
}

focus_window() { # wid
    local top=$1
    [ -f "$WORK/toplevel-$1" ] && top=$(cat "$WORK/toplevel-$1")
    xdotool windowfocus --sync "$top" || fail "could not focus window $top"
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

# How the started program ended, from run_reaped.py's verdict:
#   APP_RC_FROM=program  it ended by itself, with the code APP_RC
#   APP_RC_FROM=crashed  it ended with an exception, whose code is APP_RC
#   APP_RC_FROM=killed   it was killed before it ended; APP_RC is 128 + signal
# and APP_END says so in words. Anything else is no end of the program's own
# (the harness could not start it or wait for it), and fails the test.
read_verdict() { # status of run_reaped.py
    local verdict="" exe=${APP_EXE##*\\} took=$((SECONDS - APP_STARTED)) status
    [ -f "$APP_RESULT_FILE" ] && verdict=$(head -n 1 "$APP_RESULT_FILE")
    case $verdict in
    "program "*)
        APP_RC=${verdict#program }
        # Exit codes with the top bit set are the exception codes of a crash.
        if [ "$APP_RC" -ge $((0x80000000)) ]; then
            APP_RC_FROM=crashed
            APP_END="$exe crashed with exception $(printf '0x%08X' "$APP_RC") after $took s"
        else
            APP_RC_FROM=program
            APP_END="$exe ended with $APP_RC after $took s"
        fi
        ;;
    "killed "*)
        APP_RC=$((128 + ${verdict#killed })) APP_RC_FROM=killed
        APP_END="$exe was killed (signal ${verdict#killed }) after $took s"
        ;;
    "status "*)
        # timeout ends with 124, or with 137 where it had to kill.
        status=${verdict#status }
        if [ -n "$APP_LIMIT" ] && [ "$took" -ge "$APP_LIMIT" ] && [[ $status == 124 || $status == 137 ]]; then
            fail "$exe did not end within $APP_LIMIT s"
        fi
        fail "$exe gave no exit code of its Windows process: the exit reporter that started it ended with $status after $took s"
        ;;
    *) fail "the harness's reaper $REAPER ended with $1 after $took s and gave no verdict on $exe" ;;
    esac
}

wait_end() { # seconds; sets APP_RC, APP_RC_FROM and APP_END
    local secs=$1 end=$((SECONDS + $1)) status
    [ -n "$APP_PID" ] || fail "wait_end: no program was started"
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the program did not end within $secs s"
        sleep 0.1
    done
    set +e
    wait "$APP_PID"
    status=$?
    set -e
    APP_PID=""
    read_verdict "$status"
}

wait_program() { # seconds; sets APP_RC
    wait_end "$1"
    [ "$APP_RC_FROM" = program ] || fail "$APP_END"
}

# A program that ended while a test waited for it to do something.
ended_before() { # what it did not do
    wait_end "$(time_left)"
    fail "$APP_END, before $1"
}

# A close request as a player makes it: with no window manager, Wine turns
# Alt+F4 on the focused window into WM_CLOSE.
close_window() { # wid
    focus_window "$1"
    xdotool key alt+F4 || fail "could not send Alt+F4 to window $1"
}

# A close request ends the program in DIR by itself, with its own shutdown
# line: a killed program's Windows process reports 0 as well.
expect_clean_close() { # dir, wid, seconds
    close_window "$2"
    wait_program "$3"
    expect_eq "exit code after a close request" "$APP_RC" 0
    expect_eq "last line after a close request" "$(line_of -1 "$(log_messages "$1")")" \
        "Graphics window closed; ostra shutdown"
}

stop_program() { # close request first, then kill
    [ -n "$APP_PID" ] || return 0
    if kill -0 "$APP_PID" 2>/dev/null; then
        local wid i pid
        for wid in $(program_windows); do
            xdotool windowfocus --sync "$wid" 2>/dev/null && xdotool key alt+F4 2>/dev/null || true
        done
        for i in $(seq 1 30); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
        pid=$(running_program_pid)
        kill "$APP_PID" $pid 2>/dev/null || true
        sleep 0.5
        kill -9 "$APP_PID" $pid 2>/dev/null || true
    fi
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
}

# The log's messages without date and time, after checking that every line is
# "MM-DD-YYYY HH:MM:SS message" ending in CR LF.
log_messages() { # dir holding Quorvex-Startup.log
    local log="$1/Quorvex-Startup.log"
    [ -f "$log" ] || fail "no start-up log at $log"
    local bad
    bad=$(LC_ALL=C awk '
        { if (substr($0, length($0), 1) != "\r") { print NR ": no CR LF ending"; exit }
          if ($0 !~ /^(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9][0-9][0-9][0-9] ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] /) {
              print NR ": no date and time"; exit } }' "$log")
    [ -z "$bad" ] || fail "start-up log line $bad"
    [ "$(tail -c 2 "$log" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "the log does not end in CR LF"
    LC_ALL=C cut -c 21- "$log" | tr -d '\r'
}

# ---- The first frame ----
#
#   compose_splash                     the natively composed splash frames,
#                                      $WORK/splash-caret-{on,off}.ppm
#   expect_first_frame_log DIR         the whole start-up log of a run of
#                                      $PROGRAM in DIR up to its first frame
#   expect_startup_to_backend DIR      sets EXPECTED to that log's lines up to
#                                      the backend's name
#   expect_log_lines DIR               the log in DIR is EXPECTED
#   expect_splash WID                  the window shows a composed splash frame
#                                      pixel for pixel; prints the caret phases
#                                      seen ("on", "off")

compose_splash() {
    local composer=${QUORVEX_FRAME_COMPOSER:-$QUORVEX_REPO_ROOT/build/native/compose_splash_frame}
    [ -x "$composer" ] || fail "the native frame composer $composer is missing (build the native tree)"
    "$composer" "$QUORVEX_REPO_ROOT" "$WORK" >"$WORK/composer.out" 2>&1 ||
        fail "the native frame composer failed: $(cat "$WORK/composer.out")"
}

# EXPECTED: the start-up log of a run of $PROGRAM in DIR with the shipped
# data, up to the backend's name; a test adds the lines that follow.
expect_startup_to_backend() { # dir
    local win kind
    win=$(windows_path "$1")
    EXPECTED=(
        "---- Quorvex v1 r47 startup ----"
        "cwd=$win"
        "exeDir=$win"
        "Windows console at entry=none"
        "launchCommand=$win\\$PROGRAM"
        "assets=."
        "csvDirectory=./data/csv"
    )
    for kind in PATH SYMB FONT HELP TEXT FLAG ROOM VERB NOUN ITEM; do
        EXPECTED+=("CSV OK $kind: # rows file=./data/csv/$kind.CSV")
    done
    EXPECTED+=(
        "CSV dataset ready: 10 tables validated"
        "Action microcode compiled"
        "CSS microcode compiled"
        "backend requested=$BACKEND_NAME"
    )
}

# The start-up log in DIR is EXPECTED, line for line.
expect_log_lines() { # dir
    local msgs i got want
    msgs=$(log_messages "$1")
    expect_eq "start-up line count" "$(wc -l <<<"$msgs")" "${#EXPECTED[@]}"
    for i in "${!EXPECTED[@]}"; do
        got=$(line_of $((i + 1)) "$msgs")
        want=${EXPECTED[$i]}
        case $want in
        cwd=* | exeDir=* | launchCommand=* | localSaveDirectory=*)
            # Wine may report a path in either letter case and with either separator.
            got=$(tr '[:upper:]/' '[:lower:]\\' <<<"$got")
            want=$(tr '[:upper:]/' '[:lower:]\\' <<<"$want")
            ;;
        "CSV OK "*) got=$(sed -E 's/: [0-9]+ rows /: # rows /' <<<"$got") ;;
        esac
        expect_eq "start-up line $((i + 1))" "$got" "$want"
    done
}

expect_first_frame_log() { # dir
    expect_startup_to_backend "$1"
    EXPECTED+=(
        "ostra graphics opened successfully"
        "Input microcode compiled"
        "localSaveDirectory=$(windows_path "$1")\\save"
        "Help splash state initialized; awaiting Enter"
        "Initial frame rendered successfully"
    )
    expect_log_lines "$1"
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

# ---- Driving a running program as a player would ----
#
#   wait_log_line DIR TEXT SECS        waits until the start-up log in DIR has a
#                                      line whose message is TEXT
#   log_count DIR TEXT                 how many of its messages are TEXT
#   wait_log_count DIR TEXT N SECS     waits until N of its messages are TEXT
#   window_size WID                    "WIDTHxHEIGHT" of the window
#   pixel_difference A B               how many pixels of two images differ
#   click WID X Y [BUTTON]             a press and release at window pixel (X, Y)
#   drag WID X0 Y0 X1 Y1               a left-button drag between two pixels
#   type_line WID TEXT                 types TEXT, then Enter
#   press WID KEY...                   xdotool key names, one after another
#   set_clipboard TEXT                 puts TEXT on the X clipboard for Wine
#   style_value KIND NAME              a COLOR or METRIC of the shipped style
#   wait_colors WID SECS WHAT X Y RRGGBB...
#                                      waits until the window shows each colour
#                                      at its pixel
#   wait_panel WID SECS                waits until the Save / Load panel is drawn
#   panel_left                         the window column of the panel's left edge
#   click_panel_button WID NAME        clicks save, load, delete, reset or close
#   save_directory DIR                 where the program in DIR saves, as its
#                                      log names it
#   input_copies DIR                   how many copies of the command line the
#                                      log reports, the ignored ones included
#   copy_with DIR WID WHAT KEY...      presses the keys, then waits until the
#                                      log reports one more of those copies
#   command_line DIR WID               the command line's text, copied out with
#                                      the keyboard alone; "" when it is empty
# A wait's SECS are counted on the clock, however long each look at the program takes.
# Keys go through the X test extension to the focused window, as real key
# presses do; sent events (xdotool --window) would be marked synthetic.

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

wait_log_line() { # dir, text, seconds
    local log="$1/Quorvex-Startup.log" end=$((SECONDS + $3))
    while :; do
        if [ -f "$log" ] && LC_ALL=C cut -c 21- "$log" | tr -d '\r' | grep -qxF -- "$2"; then
            return 0
        fi
        if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            ended_before "the log showed '$2'"
        fi
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "the log did not show '$2' within $3 s"
}

log_count() { # dir, text
    local log="$1/Quorvex-Startup.log"
    [ -f "$log" ] || { echo 0; return 0; }
    LC_ALL=C cut -c 21- "$log" | tr -d '\r' | grep -cxF -- "$2" || true
}

wait_log_count() { # dir, text, count, seconds
    local end=$((SECONDS + $4))
    while :; do
        [ "$(log_count "$1" "$2")" -ge "$3" ] && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "the log did not show '$2' $3 times within $4 s (it did $(log_count "$1" "$2") times)"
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
    local wid=$1 secs=$2 what=$3 end=$((SECONDS + $2)) i got="" want=""
    shift 3
    local spec="" args=("$@")
    for ((i = 0; i < ${#args[@]}; i += 3)); do
        spec="$spec%[hex:p{${args[i]},${args[i + 1]}}] "
        want="$want${args[i + 2]^^} "
    done
    while :; do
        screenshot "$wid" "$WORK/colors.png"
        got=$(convert "$WORK/colors.png" -format "$spec" info:) || fail "cannot read pixels of $WORK/colors.png"
        [ "$got" = "$want" ] && return 0
        [ "$SECONDS" -lt "$end" ] || break
        sleep 1
    done
    fail "$what: the window did not show $want within $secs s (it showed $got)"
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

click_panel_button() { # wid, save | load | delete | reset | close
    local offset
    case $2 in
    save) offset=54 ;;
    load) offset=140 ;;
    delete) offset=226 ;;
    reset) offset=308 ;;
    close) offset=388 ;;
    *) fail "the panel has no button '$2'" ;;
    esac
    click "$1" $(($(panel_left) + offset)) 580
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

# Clicks a panel button and waits for the status line to change, as it does
# in the first frame after the button's work. A success is logged before that
# frame is drawn, so a missing log line fails at once with what the status
# line shows, not at the test's limit. The status line must show something
# else before the click than the success will.
panel_outcome() { # dir, wid, button, log line, count of it wanted (default 1)
    local dir=$1 wid=$2 button=$3 line=$4 count=${5:-1} before="$WORK/status-before.png"
    local after="$WORK/status-after.png" band
    band=$(status_line_band)
    status_line_shot "$wid" "$band" "$before"
    click_panel_button "$wid" "$button"
    while :; do
        status_line_shot "$wid" "$band" "$after"
        [ "$(pixel_difference "$before" "$after")" = 0 ] || break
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

# The program reads the mouse once a loop pass, so a press and its release are
# held apart for longer than a pass; a quicker click would never be seen. An
# emulated program's passes are slower.
HOLD=0.1
[ "$SLOW" = 1 ] && HOLD=0.5
click() { # wid, x, y, [button]
    xdotool mousemove --window "$1" "$2" "$3" sleep "$HOLD" mousedown "${4:-1}" sleep "$HOLD" \
        mouseup "${4:-1}" || fail "could not click at ($2, $3)"
    sleep "$HOLD"
}

drag() { # wid, x0, y0, x1, y1
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 mousedown 1 sleep 0.1 \
        mousemove --window "$1" $((($2 + $4) / 2)) $((($3 + $5) / 2)) sleep 0.1 \
        mousemove --window "$1" "$4" "$5" sleep 0.1 mouseup 1 || fail "could not drag"
    sleep 0.1
}

type_line() { # wid, text
    focus_window "$1"
    xdotool type --delay 30 -- "$2" || fail "could not type '$2'"
    xdotool key Return || fail "could not press Enter"
    sleep 0.2
}

press() { # wid, key...
    local wid=$1
    shift
    focus_window "$wid"
    xdotool key --delay 60 "$@" || fail "could not press $*"
    sleep 0.2
}

# ---- Reading save documents ----
#
#   save_value FILE KEY                a value of the document's game record,
#                                      as JSON ("ended" gives false or true)
#   save_lines FILE                    its "rawLines", one transcript line a line
#   text_of DIR ID                     the message ID of DIR/data/csv/TEXT.CSV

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
