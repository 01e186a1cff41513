#!/usr/bin/env python3
"""Stops one thread of a running process, runs a command, and lets the thread
go on when the command has ended: the rest of the process keeps running
meanwhile.

    hold_thread.py TID COMMAND [ARGUMENT...]

The Wine tests use it to stall the program's main loop while its window thread
goes on taking input, as a long stall of the loop would. The thread is seized
with ptrace, which stops that thread alone; the exit status is the command's,
or 3 when the thread could not be held.
"""
import ctypes
import os
import subprocess
import sys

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


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    tid, command = int(sys.argv[1]), sys.argv[2:]
    try:
        ptrace(PTRACE_SEIZE, tid)
        ptrace(PTRACE_INTERRUPT, tid)
        os.waitpid(tid, WALL)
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
