#!/usr/bin/env python3
"""Runs a program under Wine through report_exit_code.exe and tells how it
ended, with every Unix process it leaves behind reaped here.

    run_reaped.py RESULT-FILE CODE-FILE COMMAND [ARGUMENT...]

COMMAND starts report_exit_code.exe, which writes CODE-FILE ("CODE FILETIME":
the program's exit code and the time its Windows process ended) when the
program has ended. The Unix loader of the program is not this command's
child: Wine starts it through a fork of its own that ends at once. As a
child subreaper this process gets it all the same, with its status and the
moment it died, and so can tell apart:

- a program that ended by itself and whose loader the Wine server then killed
  (SIGKILL half a second after the Windows process ended, when the loader
  was still there): its code counts;
- a program killed before it ended: its Windows process then ends when the
  server sees its loader gone, with code 0 and at once, so a descendant that
  died of a signal by then means the program was killed.

RESULT-FILE gets its verdict once every descendant has ended:
  "program CODE"       the program's own exit code
  "killed SIGNAL"      the program was killed before it ended
  "status STATUS"      no code of the program (COMMAND's status: the tool was
                       killed, or could not start the program); descendants
                       still running then are killed
and after "program CODE", a line "late SIGNAL" for each descendant killed
after the program ended, such as a loader that the server killed.
"""
import ctypes
import os
import signal
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
# The server looks for a lingering loader at doubling intervals after its
# process ended and kills it 31/64 s after the end; a death closer than this
# to the end belongs with the end itself.
KILL_MARGIN = 0.4
FILETIME_UNIX_EPOCH = 116444736000000000


def status_code(status):
    return os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


def read_code(path):
    """(code, end time in Unix seconds) from CODE-FILE, or None."""
    try:
        with open(path) as f:
            code, filetime = f.read().split()
        return int(code), (int(filetime) - FILETIME_UNIX_EPOCH) / 1e7
    except (OSError, ValueError):
        return None


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    result_file, code_file, command = sys.argv[1], sys.argv[2], sys.argv[3:]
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
    signal_deaths = []  # (time, signal) of every descendant killed by a signal
    while True:
        try:
            pid, status = os.waitpid(-1, 0)
        except ChildProcessError:
            break
        if os.WIFSIGNALED(status):
            signal_deaths.append((time.time(), os.WTERMSIG(status)))
        if pid == child:
            command_status = status
            if read_code(code_file) is None:
                # Nothing waits for the program any more: end what is left.
                for left in orphans():
                    os.kill(left, signal.SIGKILL)
    ended = read_code(code_file)
    if ended is None:
        result = f"status {status_code(command_status)}"
    else:
        code, end = ended
        early = [sig for when, sig in signal_deaths if when < end + KILL_MARGIN]
        late = [sig for when, sig in signal_deaths if when >= end + KILL_MARGIN]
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
