#!/usr/bin/env python3
"""Runs a program under Wine through report_exit_code.exe and tells how it
ended, with every Unix process it leaves behind reaped here.

    run_reaped.py RESULT-FILE CODE-FILE SERVER-KILLS COMMAND [ARGUMENT...]

COMMAND starts report_exit_code.exe, which writes CODE-FILE (the code the
program's Windows process ended with) once the program has ended. The Unix
loader of the program is not this command's child: Wine starts it through a
fork of its own that ends at once. As a child subreaper this process gets it
all the same, with its status, and so can tell apart:

- a program that ended by itself and whose loader the Wine server then killed
  (SIGKILL half a second after the Windows process ended, when the loader was
  still there): its code counts;
- a program killed before it ended: its Windows process then ends when the
  server sees its loader gone, with code 0.

The Wine server of the session notes in SERVER-KILLS every live process it
sends SIGKILL (server_kill_log.c), which it does only to a process whose
Windows process has ended. So a descendant that died of any other signal was
killed before its program ended, whenever this process came to look.

RESULT-FILE gets its verdict once every descendant has ended:
  "program CODE"       the program's own exit code
  "killed SIGNAL"      a descendant died of a signal that the Wine server did
                       not send it: the program was killed before it ended
  "status STATUS"      no code of the program (COMMAND's status: the tool was
                       killed, or could not start the program); descendants
                       still running then are killed
and after "program CODE", a line "late SIGNAL" for each descendant that the
server killed after the program ended, such as a loader slow to leave.
"""
import ctypes
import os
import signal
import sys

PR_SET_CHILD_SUBREAPER = 36


def status_code(status):
    return os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


def read_code(path):
    """The code in CODE-FILE, or None."""
    try:
        with open(path) as f:
            return int(f.read())
    except (OSError, ValueError):
        return None


def server_kills(path):
    """The processes that the Wine server sent SIGKILL while they were alive."""
    try:
        with open(path) as f:
            return {int(line) for line in f if line.strip().isdigit()}
    except OSError:
        return set()


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    result_file, code_file, kills_file, command = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("run_reaped: cannot become a child subreaper", file=sys.stderr)
        return 2
    # A test that stops the run kills this process; the run goes with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    child = os.fork()
    if child == 0:
        os.execvp(command[0], command)
    command_status = None
    signal_deaths = []  # (pid, signal) of every descendant killed by a signal
    while True:
        try:
            pid, status = os.waitpid(-1, 0)
        except ChildProcessError:
            break
        if os.WIFSIGNALED(status):
            signal_deaths.append((pid, os.WTERMSIG(status)))
        if pid == child:
            command_status = status
            if read_code(code_file) is None:
                # Nothing waits for the program any more: end what is left.
                for left in orphans():
                    os.kill(left, signal.SIGKILL)
    code = read_code(code_file)
    if code is None:
        result = f"status {status_code(command_status)}"
    else:
        by_server = server_kills(kills_file)
        early = [sig for pid, sig in signal_deaths if pid not in by_server]
        late = [sig for pid, sig in signal_deaths if pid in by_server]
        result = f"killed {early[0]}" if early else "\n".join(
            [f"program {code}"] + [f"late {sig}" for sig in late])
    with open(result_file + ".partial", "w") as f:
        f.write(result + "\n")
    os.replace(result_file + ".partial", result_file)
    return 0


def orphans():
    """The processes that have this one as their parent now."""
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me:
            found.append(int(entry))
    return found


if __name__ == "__main__":
    sys.exit(main())
