# Shared harness of the Wine tests; source it from a tests/wine/*.sh script.
# This file holds what every part needs (the program under test, the test's
# limit, failing and skipping); the parts, each sourced at its end, hold:
#   lib_session.sh  the Wine session and the display
#   lib_program.sh  starting a program, its start-up log, and telling its end
#   lib_screen.sh   finding the window and reading what it shows
#   lib_input.sh    typing and the mouse
#   lib_saves.sh    the Save / Load panel, save documents and the clipboard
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
#   line_of N TEXT                     line N of TEXT (negative: from the end)
#   time_left                          seconds left of the test's own limit
#   fail MSG / expect_eq WHAT GOT WANT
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

source "$HARNESS_DIR/lib_session.sh"
source "$HARNESS_DIR/lib_program.sh"
source "$HARNESS_DIR/lib_screen.sh"
source "$HARNESS_DIR/lib_input.sh"
source "$HARNESS_DIR/lib_saves.sh"
