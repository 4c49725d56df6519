#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: no_graphics_driver_test.sh PROGRAM MAPS_SHIM
#
# The program draws in software on X11 and on Wayland, as a desktop starts it (no
# QT_QUICK_BACKEND, no QSG_RHI_BACKEND), and so maps no OpenGL or EGL driver once its
# window shows (on Wayland, none but the one Qt's title bar check loads, see below): no Mesa driver (swrast_dri, libgallium, libGLX_mesa, libEGL_mesa,
# libglapi), no LLVM and none of what LLVM brings (libdrm, libz3, libedit, libxml2,
# libsensors). Qt's own links to the dispatch libraries (libGL, libGLX, libEGL, libOpenGL)
# load no driver and are allowed.
#
# The program reads its own /proc/self/maps: MAPS_SHIM, loaded with LD_PRELOAD, copies it
# to a file on SIGUSR2 (the program is not dumpable, so its /proc files are root's).
# A start with OpenGL forced serves as the control: there the driver must show up, or the
# check proves nothing.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PROGRAM MAPS_SHIM" >&2
    exit 2
fi
program=$(readlink -f "$1")
shim=$(readlink -f "$2")
readonly step_seconds=60

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../../../lib/desktop_session.sh
source "$here/../../../lib/desktop_session.sh"
# shellcheck source-path=SCRIPTDIR source=../../../lib/wayland_session.sh
source "$here/../../../lib/wayland_session.sh"

fail() {
    echo "FAIL: $*" >&2
    print_logs "$work" 20
    exit 1
}

readonly driver_pattern='(_dri\.so|libgallium|libGLX_mesa|libEGL_mesa|libglapi|libLLVM|libdrm|libz3|libedit|libxml2|libsensors)'

unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
start_desktop 1280x1000
use_private_runtime_directory
mkdir -p "$work/home"
chmod 0700 "$work/home"
start_weston wayland-drivers --backend=x11-backend.so --width=1200 --height=950

# The title bar's colour fills Weston's screen once the window is drawn in it.
title_bar_drawn() {
    (($(import -window root png:- 2>/dev/null |
        convert - -fuzz 2% -fill black +opaque '#00695C' -fill white -opaque '#00695C' \
            -format '%[fx:int(mean*w*h+0.5)]' info:) > 15000))
}

# mapped_libraries LABEL ENV...: starts the program with ENV, waits for its window to be
# drawn, and prints the files mapped in it, one a line.
mapped_libraries() {
    local label=$1 maps=$work/$1.maps
    shift
    env -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND "$@" \
        HOME="$work/home" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
        QORU_TEST_MAPS_OUT="$maps" LD_PRELOAD="$shim" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$program" >"$work/$label.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    if [[ " $* " == *" WAYLAND_DISPLAY="* ]]; then
        wait_for "$step_seconds" title_bar_drawn || fail "[$label] no window drawn in Weston"
        sleep 2
    else
        wait_for_window "$pid" "$step_seconds" || return 1
    fi
    kill -USR2 "$pid"
    wait_for 20 test -s "$maps" || fail "[$label] the program wrote no copy of its maps"
    # Its maps are all this test needs; a sanitizer build drawing with OpenGL on the CPU
    # can take minutes to end of its own.
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    awk 'NF >= 6 { print $6 }' "$maps" | sort -u
}

# expect_no_driver LABEL PLATFORM_PLUGIN ENV...
expect_no_driver() {
    local label=$1 plugin=$2 libraries drivers
    shift 2
    libraries=$(mapped_libraries "$label" "$@") || fail "[$label] no window"
    grep -q "/platforms/$plugin" <<<"$libraries" || fail "[$label] not drawn through $plugin"
    if drivers=$(grep -E "$driver_pattern" <<<"$libraries"); then
        fail "[$label] draws in software with a graphics driver mapped:"$'\n'"$drivers"
    fi
    echo "ok   [$label] software renderer, no OpenGL or EGL driver mapped"
}

expect_no_driver x11 libqxcb
# Qt 6.4's Wayland plugin loads EGL, and with it the driver, only to learn whether it may
# draw the window's title bar (QWaylandDisplay::supportsWindowDecoration), which a
# compositor without server-side decorations (GNOME's, Weston) needs. With the title bar
# off, nothing else may load a driver; with it on, Qt Quick must still draw in software.
expect_no_driver wayland-without-title-bar libqwayland WAYLAND_DISPLAY=wayland-drivers \
    XDG_SESSION_TYPE=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1
libraries=$(mapped_libraries wayland WAYLAND_DISPLAY=wayland-drivers XDG_SESSION_TYPE=wayland \
    QT_LOGGING_RULES=qt.scenegraph.general=true) || fail "[wayland] no window"
grep -q "/platforms/libqwayland" <<<"$libraries" || fail "[wayland] not drawn through libqwayland"
grep -q 'Loading backend software' "$work/wayland.log" ||
    fail "[wayland] Qt Quick did not load its software renderer"
! grep -q 'QRhi' "$work/wayland.log" || fail "[wayland] Qt Quick made a graphics device"
echo "ok   [wayland] software renderer; the driver mapped is only the title bar's EGL check"

libraries=$(mapped_libraries opengl QSG_RHI_BACKEND=opengl) || fail "[opengl] no window"
grep -qE "$driver_pattern" <<<"$libraries" ||
    fail "[opengl] no driver mapped with OpenGL forced: the check proves nothing"
echo "ok   [opengl] the control maps OpenGL's driver"
