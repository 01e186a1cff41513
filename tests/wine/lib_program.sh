# Starting a program under Wine, reading its start-up log, and telling how it
# ended.
#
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
#   run_tool SECS EXE [ARGS..]         runs a test tool of $TEST_TOOLS to its end
#   start_tool SECS READY EXE [ARGS..] starts one that serves the whole test
#   wait_program SECS                  waits for the started program to end
#                                      by itself; sets APP_RC and fails as
#                                      run_program does
#   wait_end SECS                      waits for it however it ends; sets
#                                      APP_RC, APP_RC_FROM and APP_END (see
#                                      read_verdict)
#   close_window WID                   Alt+F4, the close request (WM_CLOSE)
#   expect_clean_close DIR WID SECS    a close request ends the program in DIR
#                                      with code 0 and its shutdown line
#   close_and_wait WID SECS            a close request, then the wait for the
#                                      program's end; sets APP_RC
#   wait_window_gone WID SECS          waits until the window is no longer shown;
#                                      fails once the program has settled with
#                                      it, or is stuck
#   drew_first_frame                   the started program logged its first frame
#   stop_program                       ends it (close request first, then kill)
#   log_messages DIR                   the start-up log's messages, one a line,
#                                      after checking every line's date, time
#                                      and CR LF ending
#   expect_first_frame_log DIR         the whole start-up log of a run of
#                                      $PROGRAM in DIR up to its first frame
#   expect_startup_to_backend DIR      sets EXPECTED to that log's lines up to
#                                      the backend's name
#   expect_log_lines DIR               the log in DIR is EXPECTED
#   wait_log_line DIR TEXT SECS        waits until the start-up log in DIR has a
#                                      line whose message is TEXT
#   log_count DIR TEXT                 how many of its messages are TEXT
#   wait_log_count DIR TEXT N SECS     waits until N of its messages are TEXT
# A wait's SECS are counted on the clock, however long each look at the program takes.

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
    APP_LOG_FROM=$log_size
    rm -f "$APP_CODE_FILE" "$APP_RESULT_FILE"
    APP_STARTED=$SECONDS
    (cd "${LAUNCH_CWD:-$dir}" && exec "$@") >>"$WORK/program.out" 2>&1 &
    APP_PID=$!
    APP_TAG=$(process_tag "$APP_PID") || APP_TAG=""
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

wait_end() { # seconds, [message]; sets APP_RC, APP_RC_FROM and APP_END
    local secs=$1 end=$((SECONDS + $1)) status
    [ -n "$APP_PID" ] || fail "wait_end: no program was started"
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "${2:-the program did not end within $secs s}"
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
    close_and_wait "$2" "$3"
    expect_eq "exit code after a close request" "$APP_RC" 0
    expect_eq "last line after a close request" "$(line_of -1 "$(log_messages "$1")")" \
        "Graphics window closed; ostra shutdown"
}

# A close request, then the wait for the program's end by itself, which
# counts from the moment the window went: a program whose window went and
# that still runs then is not ending. Sets APP_RC as wait_program does.
close_and_wait() { # wid, seconds
    close_window "$1"
    wait_window_gone "$1" "$2"
    local gone=$EPOCHREALTIME
    wait_end "$END_SECS" "the program did not end within $END_SECS s of its window's close"
    [ "$APP_RC_FROM" = program ] || fail "$APP_END"
    harness_note "ended $(awk -v a="$gone" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s after its window closed"
}

# How long a program may take to end once its window is gone: three times the
# longest seen beside two Wine suites and twice as many busy processes as
# cores (2.4 s). Under emulation that figure is taken as many times longer as
# the first frame takes there (30 times).
END_SECS=8
[ "$SLOW" = 1 ] && END_SECS=240

# Waits until the X window is gone or no longer shown, or the program ended.
# A program that has settled twice over with its window still shown has let
# the close request go, and one that is stuck gets no processor time to
# settle by: the test fails at the first of the two, keeping what the window
# shows.
wait_window_gone() { # wid, seconds
    local end=$((SECONDS + $2)) start=$SECONDS start_cpu why=""
    start_cpu=$(running_cpu_ms)
    while [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        if settled_since "$start" "$start_cpu" 2; then
            why="the program having settled"
        elif stuck_since "$start" "$start_cpu"; then
            why="the program being stuck"
        fi
        if [ -n "$why" ]; then
            mkdir -p "$PWD/wine-artifacts"
            import -window "$1" "$PWD/wine-artifacts/$TEST_NAME-not-closed.png" 2>/dev/null || true
            fail "the window was still shown $((SECONDS - start)) s after a close request, $why (image in $PWD/wine-artifacts)"
        fi
        [ "$SECONDS" -lt "$end" ] || fail "the window stayed $2 s after a close request"
        sleep 0.1
    done
}

# The program started last has logged its first frame since it started.
drew_first_frame() {
    [ -n "$APP_DIR" ] && tail -c +"$((${APP_LOG_FROM:-0} + 1))" "$APP_DIR/Quorvex-Startup.log" 2>/dev/null |
        tr -d '\r' | grep -q ' Initial frame rendered successfully$'
}

# A process ended may have given its pid to another test's new one on a busy
# machine, before the close request's wait is over: so only the processes that
# still carry the tags (process_tag) they had when found are signalled.
stop_program() { # close request first, then kill
    [ -n "$APP_PID" ] || return 0
    if kill -0 "$APP_PID" 2>/dev/null; then
        local wid i pid tags=("$APP_TAG")
        for wid in $(program_windows); do
            xdotool windowfocus --sync "$wid" 2>/dev/null && xdotool key alt+F4 2>/dev/null || true
        done
        for i in $(seq 1 30); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
        for pid in $(running_program_pid); do tags+=("$(process_tag "$pid")"); done
        signal_tagged TERM "${tags[@]}"
        sleep 0.5
        signal_tagged KILL "${tags[@]}"
    fi
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
}

signal_tagged() { # signal, tag...
    local signal=$1 tag
    shift
    for tag in "$@"; do
        [ -n "$tag" ] && [ "$(process_tag "${tag%% *}")" == "$tag" ] && kill -"$signal" "${tag%% *}" 2>/dev/null
    done
    return 0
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

wait_log_line() { # dir, text, seconds
    local log="$1/Quorvex-Startup.log" end=$((SECONDS + $3)) start=$SECONDS start_cpu
    start_cpu=$(running_cpu_ms)
    while :; do
        if [ -f "$log" ] && LC_ALL=C cut -c 21- "$log" | tr -d '\r' | grep -qxF -- "$2"; then
            return 0
        fi
        if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            ended_before "the log showed '$2'"
        fi
        ! stuck_since "$start" "$start_cpu" ||
            fail "the log did not show '$2' in $((SECONDS - start)) s, the program being stuck"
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
    local end=$((SECONDS + $4)) start=$SECONDS start_cpu
    start_cpu=$(running_cpu_ms)
    while :; do
        [ "$(log_count "$1" "$2")" -ge "$3" ] && return 0
        ! stuck_since "$start" "$start_cpu" ||
            fail "the log showed '$2' $(log_count "$1" "$2") of $3 times in $((SECONDS - start)) s, the program being stuck"
        [ "$SECONDS" -lt "$end" ] || break
        sleep 0.1
    done
    fail "the log did not show '$2' $3 times within $4 s (it did $(log_count "$1" "$2") times)"
}
