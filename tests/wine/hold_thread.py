#!/usr/bin/env python3
"""Stops one thread of a running process, runs a command, and lets the thread
go on when the command has ended: the rest of the process keeps running
meanwhile.

    hold_thread.py TID SECONDS COMMAND [ARGUMENT...]

The Wine tests use it to stall the program's main loop while its window thread
goes on taking input, as a long stall of the loop would. The thread is seized
with ptrace, which stops that thread alone, and it is held only where it
sleeps, as the main loop does between its passes: stopped anywhere else (in
its own code, or in a call to the Wine server) it might hold a lock of the
program's or of Wine's that the window thread then waits for. Until it is so
caught, within SECONDS, it is let go and stopped again. The exit status is
the command's, or 3 when the thread could not be held. The thread is one of
an x86-64 process.
"""
import ctypes
import os
import subprocess
import sys
import time

PTRACE_CONT = 7
PTRACE_DETACH = 17
PTRACE_SEIZE = 0x4206
PTRACE_INTERRUPT = 0x4207
WALL = 0x40000000

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long


def ptrace(request, tid):
    if libc.ptrace(request, tid, None, None) == -1:
        err = ctypes.get_errno()
        raise OSError(err, f"ptrace {request:#x} on thread {tid}: {os.strerror(err)}")


# The x86-64 system calls that sleep for a time: select, nanosleep,
# clock_nanosleep and pselect6 (which Wine's Sleep makes).
SLEEPS = {"23", "35", "230", "270"}


def asleep(tid):
    """Whether the stopped thread sits in a system call that sleeps: /proc
    names the call's number first, -1 for a thread stopped in its own code."""
    with open(f"/proc/{tid}/syscall") as f:
        return f.read().split()[0] in SLEEPS


def hold(tid, seconds):
    ptrace(PTRACE_SEIZE, tid)
    end = time.monotonic() + seconds
    while True:
        ptrace(PTRACE_INTERRUPT, tid)
        os.waitpid(tid, WALL)
        if asleep(tid):
            return
        if time.monotonic() > end:
            raise OSError(0, f"thread {tid} was never caught asleep within {seconds} s")
        ptrace(PTRACE_CONT, tid)
        time.sleep(0.001)


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    tid, seconds, command = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3:]
    try:
        hold(tid, seconds)
    except OSError as e:
        print(f"hold_thread: {e}", file=sys.stderr)
        return 3
    try:
        rc = subprocess.call(command)
    finally:
        ptrace(PTRACE_DETACH, tid)
    return rc


if __name__ == "__main__":
    sys.exit(main())
