# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced by the tests that check where a window manager put a window.
# framed_window WINDOW: prints "X Y WIDTH HEIGHT LEFT RIGHT TOP BOTTOM": the window's own
# area on the screen, then its frame's width on each side as the window manager names it
# (_NET_FRAME_EXTENTS). Fails when the window manager names no frame.
framed_window() {
    local own frame
    own=$(xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }') || return 1
    frame=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
    [[ -n $frame ]] || return 1
    echo "$own $frame"
}
