#!/usr/bin/env python3
"""Measures how soon a typed key shows in a window: presses a key through the
X test extension and reads a small region of the window until it changes.

    key_latency.py WINDOW_ID X Y WIDTH HEIGHT [ROUNDS]

Each round types "a" and then BackSpace, timing both; prints one line per key
press in milliseconds, then the median and the largest. Needs DISPLAY. The
region should hold the typed character but not the blinking caret.
"""
import ctypes
import ctypes.util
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


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    wid, x, y, w, h = (int(v, 0) for v in sys.argv[1:6])
    rounds = int(sys.argv[6]) if len(sys.argv) > 6 else 10
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        print("key_latency: cannot open the display", file=sys.stderr)
        return 1

    def grab():
        p = x11.XGetImage(dpy, wid, x, y, w, h, ALL_PLANES, ZPIXMAP)
        img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        x11.XFree(ctypes.c_void_p(img.data))
        x11.XFree(ctypes.c_void_p(p))
        return data

    def timed_key(name):
        code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(name.encode()))
        before = grab()
        start = time.perf_counter()
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        x11.XFlush(dpy)
        while grab() == before:
            if time.perf_counter() - start > 2:
                return None
        elapsed = (time.perf_counter() - start) * 1000
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XSync(dpy, 0)
        time.sleep(0.15)
        return elapsed

    figures = []
    for _ in range(rounds):
        for key in ("a", "BackSpace"):
            ms = timed_key(key)
            print(f"{key}: {'no change within 2 s' if ms is None else f'{ms:.1f} ms'}")
            if ms is not None:
                figures.append(ms)
    if figures:
        print(f"median {statistics.median(figures):.1f} ms, largest {max(figures):.1f} ms, "
              f"{len(figures)} key presses")
    return 0


if __name__ == "__main__":
    sys.exit(main())
