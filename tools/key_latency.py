#!/usr/bin/env python3
"""Measures how soon a typed key shows in a window: presses a key through the
X test extension and reads a small region of the window until it changes.

    key_latency.py [--timeout S] WINDOW_ID X Y WIDTH HEIGHT [ROUNDS]
    key_latency.py --burst KEYS [--gap MS] [--settle S] [--line X,Y,W,H] [--timeout S]
                   WINDOW_ID X Y WIDTH HEIGHT [ROUNDS]

Each round types "a" and then BackSpace, timing both; prints one line per key
press in milliseconds, then the median and the largest. Needs DISPLAY. The
region should hold the typed character but not the blinking caret.

With --burst, each round types KEYS one every MS milliseconds (60) and times
the last one: the region is where the last key's character is drawn. The
round's keys are then taken back with BackSpace. --line names the region of
the whole typed text (without the caret after it): the rounds' images of it
are compared, so that a lost or doubled key shows as a second image. A
newline in KEYS is Enter.

With --settle, KEYS are commands that change the region one after another
(the turn counter): the last key is timed to the region's last change, once
it has not changed for S seconds, and the keys are not taken back.
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import statistics
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    # The leading fields of XImage, enough to read the pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--burst", metavar="KEYS")
    parser.add_argument("--gap", type=float, default=60, metavar="MS")
    parser.add_argument("--line", metavar="X,Y,W,H")
    parser.add_argument("--settle", type=float, metavar="S")
    # An unbatched SDL program has shown keys up to 2 s late; a longer wait
    # keeps such a key in the figures instead of dropping it.
    parser.add_argument("--timeout", type=float, default=10, metavar="S")
    parser.add_argument("numbers", nargs="+")
    args = parser.parse_args()
    if len(args.numbers) not in (5, 6):
        parser.error("give WINDOW_ID X Y WIDTH HEIGHT [ROUNDS]")
    return args


def main():
    args = parse_arguments()
    wid, x, y, w, h = (int(v, 0) for v in args.numbers[:5])
    rounds = int(args.numbers[5]) if len(args.numbers) > 5 else 10
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        print("key_latency: cannot open the display", file=sys.stderr)
        return 1

    def grab(region=(x, y, w, h)):
        p = x11.XGetImage(dpy, wid, *region, ALL_PLANES, ZPIXMAP)
        img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        x11.XFree(ctypes.c_void_p(img.data))
        x11.XFree(ctypes.c_void_p(p))
        return data

    def keycode(name):
        return x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(name.encode()))

    # Held for half the gap at most, so that the next press comes on time.
    hold = min(0.015, args.gap / 2000)

    def tap(code):
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        x11.XFlush(dpy)
        start = time.perf_counter()
        time.sleep(hold)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XFlush(dpy)
        return start

    def wait_change(before, start):
        """Milliseconds from start until the region differs from before, or None."""
        while grab() == before:
            if time.perf_counter() - start > args.timeout:
                return None
            # A short rest leaves the X server free to take the program's frames.
            time.sleep(0.0005)
        return (time.perf_counter() - start) * 1000

    def timed_key(name):
        code = keycode(name)
        before = grab()
        start = time.perf_counter()
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        x11.XFlush(dpy)
        elapsed = wait_change(before, start)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XSync(dpy, 0)
        time.sleep(0.15)
        return elapsed

    def wait_settled(before, start):
        """Milliseconds from start to the region's last change, and how many
        changes were seen; None when it never changed."""
        last, changes, image = None, 0, before
        while True:
            now = time.perf_counter()
            if last is None and now - start > args.timeout:
                return None, 0
            if last is not None and now - last > args.settle:
                return (last - start) * 1000, changes
            current = grab()
            if current != image:
                last, changes, image = time.perf_counter(), changes + 1, current
            # Seconds of watching: a longer rest keeps the poll off the program's cores.
            time.sleep(0.002)

    def shown(ms):
        return f"no change within {args.timeout:g} s" if ms is None else f"{ms:.1f} ms"

    figures = []
    missed = 0
    if args.burst:
        line = tuple(int(v) for v in args.line.split(",")) if args.line else None
        codes = [keycode("Return" if k == "\n" else k) for k in args.burst]
        backspace = keycode("BackSpace")
        line_images = {}
        for _ in range(rounds):
            before = grab()
            start = None
            for i, code in enumerate(codes):
                if i:
                    time.sleep(max(0.0, next_press - time.perf_counter()))
                start = tap(code)
                next_press = start + args.gap / 1000
            if args.settle is None:
                ms = wait_change(before, start)
                print(f"burst of {len(codes)}, last key: {shown(ms)}")
            else:
                ms, changes = wait_settled(before, start)
                print(f"burst of {len(codes)}, last key: {shown(ms)}, {changes} changes from it on")
            if ms is None:
                missed += 1
            else:
                figures.append(ms)
            # The last character shows in the same frame as the ones before it.
            time.sleep(0.1 if ms is not None else 0)
            if line:
                digest = hashlib.sha1(grab(line)).hexdigest()[:12]
                line_images[digest] = line_images.get(digest, 0) + 1
            if args.settle is not None:
                continue
            for _ in codes:
                tap(backspace)
                time.sleep(args.gap / 1000)
            # Taken back when the last character's place is empty again.
            cleared = time.perf_counter()
            while grab() != before and time.perf_counter() - cleared < args.timeout:
                time.sleep(0.01)
            time.sleep(0.3)
        if line_images:
            print("typed text images: " +
                  ", ".join(f"{d} x{n}" for d, n in sorted(line_images.items(), key=lambda i: -i[1])))
    else:
        for _ in range(rounds):
            for key in ("a", "BackSpace"):
                ms = timed_key(key)
                print(f"{key}: {shown(ms)}")
                if ms is None:
                    missed += 1
                else:
                    figures.append(ms)
    if missed:
        print(f"not shown within {args.timeout:g} s: {missed}")
    if figures:
        print(f"median {statistics.median(figures):.1f} ms, largest {max(figures):.1f} ms, "
              f"{len(figures)} key presses")
    return 0


if __name__ == "__main__":
    sys.exit(main())
