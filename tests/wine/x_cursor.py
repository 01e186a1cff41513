#!/usr/bin/env python3
"""Prints the X cursor that the display of $DISPLAY shows now, in one line:

    WIDTHxHEIGHT hot=XHOT,YHOT name=NAME sha1=HEX

as XFixes reports it. Wine gives a window's class cursor to the X window under
the pointer, so with the pointer over a program's window this is the cursor
that the program chose, as Wine drew it. NAME is the cursor's name ("-" for
none); HEX is the SHA-1 of its pixels, each a 32-bit premultiplied ARGB word in
little-endian order, so two cursors with the same line look the same.

    x_cursor.py [--ppm FILE]

--ppm also writes the image as a PPM, over mid-grey, for a failure report.
Exits 1 with a message on stderr when the display cannot be opened or has no
XFixes.
"""
import argparse
import ctypes
import hashlib
import os
import struct
import sys


class CursorImage(ctypes.Structure):
    # XFixesCursorImage; pixels are unsigned longs, 8 bytes on 64-bit, with the
    # pixel in the low 32 bits.
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort),
        ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


def load(name):
    try:
        return ctypes.CDLL(name)
    except OSError as error:
        sys.exit(f"x_cursor: cannot load {name}: {error}")


def read_cursor():
    """(width, height, xhot, yhot, name, pixel words) of the current cursor."""
    x11 = load("libX11.so.6")
    xfixes = load("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
    xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

    display_name = os.environ.get("DISPLAY", "")
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        sys.exit(f"x_cursor: cannot open the X display '{display_name}'")
    try:
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not xfixes.XFixesQueryExtension(display, ctypes.byref(event_base),
                                           ctypes.byref(error_base)):
            sys.exit(f"x_cursor: the X display '{display_name}' has no XFixes extension")
        # Cursor images need version 1, and their names version 2; asking
        # also tells the library which request to use.
        major, minor = ctypes.c_int(6), ctypes.c_int(0)
        if not xfixes.XFixesQueryVersion(display, ctypes.byref(major), ctypes.byref(minor)) \
                or major.value < 1:
            sys.exit(f"x_cursor: the X display '{display_name}' has XFixes {major.value}.{minor.value},"
                     " too old for cursor images")
        found = xfixes.XFixesGetCursorImage(display)
        if not found:
            sys.exit(f"x_cursor: XFixesGetCursorImage failed on '{display_name}'")
        try:
            image = found.contents
            count = image.width * image.height
            words = [image.pixels[i] & 0xFFFFFFFF for i in range(count)]
            name = image.name.decode("latin-1") if image.atom and image.name else ""
            return image.width, image.height, image.xhot, image.yhot, name or "-", words
        finally:
            x11.XFree(found)
    finally:
        x11.XCloseDisplay(display)


def write_ppm(path, width, height, words):
    grey = 128
    rgb = bytearray()
    for word in words:
        alpha = word >> 24
        # Premultiplied: the background shows through by what alpha leaves.
        for shift in (16, 8, 0):
            rgb.append(min(255, ((word >> shift) & 0xFF) + grey * (255 - alpha) // 255))
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(bytes(rgb))


def main():
    parser = argparse.ArgumentParser(description="Prints the X cursor shown now.")
    parser.add_argument("--ppm", metavar="FILE", help="also write the image as a PPM")
    args = parser.parse_args()
    width, height, xhot, yhot, name, words = read_cursor()
    digest = hashlib.sha1(struct.pack(f"<{len(words)}I", *words)).hexdigest()
    if args.ppm:
        write_ppm(args.ppm, width, height, words)
    print(f"{width}x{height} hot={xhot},{yhot} name={name} sha1={digest}")


if __name__ == "__main__":
    main()
