#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""A panel along one edge of the X screen, as a desktop's top bar or task bar is.

    strut_panel.py top|bottom THICKNESS

Maps a dock window (_NET_WM_WINDOW_TYPE_DOCK) across the whole width of the screen of
$DISPLAY, THICKNESS pixels high, that reserves its band with _NET_WM_STRUT and
_NET_WM_STRUT_PARTIAL; a window manager that honours struts then leaves it out of the work
area (_NET_WORKAREA), which Qt's xcb plugin and Wine read as the screen's available area.
Runs until it is killed. Only libX11, through ctypes: no package beyond Python's own.
"""
import ctypes
import ctypes.util
import sys

PROP_MODE_REPLACE = 0
US_POSITION, US_SIZE, P_MIN_SIZE, P_MAX_SIZE = 1, 2, 16, 32
XA_ATOM = 4
XA_CARDINAL = 6


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [(name, ctypes.c_int) for name in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
        "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
        "max_aspect_y", "base_width", "base_height", "win_gravity")]


def main() -> int:
    if len(sys.argv) != 3 or sys.argv[1] not in ("top", "bottom"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    edge, thickness = sys.argv[1], int(sys.argv[2])

    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XRootWindow.restype = ctypes.c_ulong
    x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_void_p, ctypes.c_int]
    x11.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        print("strut_panel.py: cannot open the display", file=sys.stderr)
        return 1
    screen = x11.XDefaultScreen(display)
    width, height = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    y = 0 if edge == "top" else height - thickness
    panel = x11.XCreateSimpleWindow(display, x11.XRootWindow(display, screen), 0, y, width,
                                    thickness, 0, 0, 0x303030)
    x11.XStoreName(display, panel, b"strut panel")
    # Where it asks to be, at its size: otherwise the window manager places it as it likes.
    hints = SizeHints(flags=US_POSITION | US_SIZE | P_MIN_SIZE | P_MAX_SIZE, x=0, y=y,
                      width=width, height=thickness, min_width=width, min_height=thickness,
                      max_width=width, max_height=thickness)
    x11.XSetWMNormalHints(display, panel, ctypes.byref(hints))

    def atom(name: str) -> int:
        return x11.XInternAtom(display, name.encode(), 0)

    def set_cardinals(name: str, values: list) -> None:
        data = (ctypes.c_long * len(values))(*values)
        x11.XChangeProperty(display, panel, atom(name), XA_CARDINAL, 32, PROP_MODE_REPLACE,
                            data, len(values))

    dock = (ctypes.c_long * 1)(atom("_NET_WM_WINDOW_TYPE_DOCK"))
    x11.XChangeProperty(display, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PROP_MODE_REPLACE, dock, 1)
    # left, right, top, bottom; then each band's start and end along its edge.
    top, bottom = (thickness, 0) if edge == "top" else (0, thickness)
    set_cardinals("_NET_WM_STRUT", [0, 0, top, bottom])
    top_span = [0, width - 1] if top else [0, 0]
    bottom_span = [0, width - 1] if bottom else [0, 0]
    set_cardinals("_NET_WM_STRUT_PARTIAL", [0, 0, top, bottom, 0, 0, 0, 0] + top_span + bottom_span)
    x11.XMapWindow(display, panel)
    x11.XFlush(display)

    event = ctypes.create_string_buffer(192)  # XEvent is a union of at most 24 longs
    while True:
        x11.XNextEvent(display, event)


if __name__ == "__main__":
    sys.exit(main())
