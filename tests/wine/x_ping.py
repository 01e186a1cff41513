#!/usr/bin/env python3
"""Waits until the client that owns an X window has read every event sent to
it before this call: sends the window a _NET_WM_PING and waits for the answer
on the root window, which the client sends when it reaches the ping in its
event stream.

    x_ping.py WINDOW SECONDS

The Wine tests use it to know that Wine's window thread has taken every key of
a burst, where a fixed sleep would be too short on a busy machine. Exit status
0 when the answer came, 1 when it did not within SECONDS, 2 on bad use.
"""
import ctypes
import select
import sys
import time

ClientMessage = 33
SubstructureNotifyMask = 1 << 19
SubstructureRedirectMask = 1 << 20


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    window, seconds = int(sys.argv[1], 0), float(sys.argv[2])
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        print("x_ping: cannot open the display", file=sys.stderr)
        return 2
    root = x.XDefaultRootWindow(display)
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer is sent to the root window with these masks.
    x.XSelectInput(display, root, SubstructureNotifyMask)
    stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF
    event = XEvent()
    event.xclient.type = ClientMessage
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.l[0] = ping
    event.xclient.l[1] = stamp
    event.xclient.l[2] = window
    # An empty mask delivers the event to the client that made the window.
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    end = time.monotonic() + seconds
    fd = x.XConnectionNumber(display)
    while True:
        while x.XPending(display):
            got = XEvent()
            x.XNextEvent(display, ctypes.byref(got))
            c = got.xclient
            if got.type == ClientMessage and c.message_type == protocols and c.l[0] == ping \
                    and c.l[1] == stamp:
                return 0
        left = end - time.monotonic()
        if left <= 0:
            return 1
        select.select([fd], [], [], left)


if __name__ == "__main__":
    sys.exit(main())
