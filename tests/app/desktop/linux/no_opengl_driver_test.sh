#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: no_opengl_driver_test.sh PROGRAM MAPS_SHIM
#
# On a private X server, where OpenGL draws on the CPU (Mesa's llvmpipe), the program
# picks the software renderer by itself. It asks OpenGL what it draws with in a child
# process, so that once its window shows, no OpenGL driver may be mapped in it: no Mesa
# driver (swrast_dri, libgallium, libGLX_mesa, libEGL_mesa, libglapi), no LLVM and none of
# what LLVM brings (libdrm, libz3, libedit, libxml2, libsensors). Qt's own links to the
# dispatch libraries (libGL, libGLX, libEGL, libOpenGL) load no driver and are allowed.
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

# shellcheck source-path=SCRIPTDIR source=../../../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../lib/desktop_session.sh"

fail() {
    echo "FAIL: $*" >&2
    print_logs "$work" 20
    exit 1
}

readonly driver_pattern='(_dri\.so|libgallium|libGLX_mesa|libEGL_mesa|libglapi|libLLVM|libdrm|libz3|libedit|libxml2|libsensors)'

start_desktop
mkdir -p "$work/home/runtime"
chmod 0700 "$work/home" "$work/home/runtime"

# mapped_libraries LABEL ENV...: starts the program with ENV, waits for its window, and
# prints the files mapped in it, one a line.
mapped_libraries() {
    local label=$1 maps=$work/$1.maps
    shift
    env -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND "$@" \
        HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
        QORU_TEST_MAPS_OUT="$maps" LD_PRELOAD="$shim" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$program" >"$work/$label.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    wait_for_window "$pid" 60 || return 1
    kill -USR2 "$pid"
    wait_for 20 test -s "$maps" || fail "[$label] the program wrote no copy of its maps"
    # Its maps are all this test needs; a sanitizer build drawing with OpenGL on the CPU
    # can take minutes to end of its own.
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    awk 'NF >= 6 { print $6 }' "$maps" | sort -u
}

libraries=$(mapped_libraries chosen) || fail "[chosen] no window"
grep -q 'drawing with the software renderer' "$work/chosen.log" ||
    fail "[chosen] the software renderer was not chosen on Xvfb"
if drivers=$(grep -E "$driver_pattern" <<<"$libraries"); then
    fail "[chosen] draws in software with OpenGL's driver mapped:"$'\n'"$drivers"
fi
echo "ok   [chosen] software renderer, no OpenGL driver mapped"

libraries=$(mapped_libraries opengl QSG_RHI_BACKEND=opengl) || fail "[opengl] no window"
grep -qE "$driver_pattern" <<<"$libraries" ||
    fail "[opengl] no driver mapped with OpenGL forced: the check proves nothing"
echo "ok   [opengl] the control maps OpenGL's driver"
