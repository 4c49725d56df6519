# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Wayland compositors for a script that runs the program natively on Wayland. Source it
# after desktop_session.sh (which gives $work, $pids, wait_for and start_desktop).
#
#   use_private_runtime_directory
#               a fresh XDG_RUNTIME_DIR of this run (mode 0700, as compositors insist),
#               exported; the program's single-instance lock lives there too.
#   start_weston NAME [ARGS...]
#               Weston with its socket NAME in XDG_RUNTIME_DIR and the given arguments
#               (--backend=x11-backend.so draws in the X server of start_desktop, whose
#               window then shows the compositor's screen), without its on-screen keyboard,
#               which would cover the window; waits until it listens.
#   start_mutter NAME WxH
#               mutter as a headless Wayland compositor with one virtual monitor of that
#               size and no X11; needs a session bus. Waits until it listens.
#   runs_natively_on_wayland PID
#               whether process PID has Qt's Wayland platform plugin mapped, and not the
#               X11 one.
#   runs_on_x11 PID
#               whether process PID has Qt's X11 platform plugin mapped, and not Wayland's.
# Their output goes to $work/weston-NAME.log and $work/mutter-NAME.log.

# shellcheck disable=SC2154 # work comes from desktop_session.sh
use_private_runtime_directory() {
    XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}

compositor_listens() { [[ -S $XDG_RUNTIME_DIR/$1 ]]; }

start_weston() {
    local name=$1
    shift
    printf '[input-method]\npath=/bin/true\n' >"$work/weston.ini"
    weston --config="$work/weston.ini" --socket="$name" --idle-time=0 "$@" \
        >"$work/weston-$name.log" 2>&1 &
    pids+=("$!")
    wait_for 20 compositor_listens "$name" || {
        fail "weston did not start: $(tail -n 5 "$work/weston-$name.log")"
        return 1
    }
}

start_mutter() {
    local name=$1 size=$2
    mutter --headless --wayland --no-x11 --wayland-display="$name" --virtual-monitor "$size" \
        >"$work/mutter-$name.log" 2>&1 &
    pids+=("$!")
    wait_for 30 compositor_listens "$name" || {
        fail "mutter did not start: $(tail -n 5 "$work/mutter-$name.log")"
        return 1
    }
}

runs_natively_on_wayland() {
    grep -q '/platforms/libqwayland-' "/proc/$1/maps" 2>/dev/null &&
        ! grep -q '/platforms/libqxcb' "/proc/$1/maps"
}

runs_on_x11() {
    grep -q '/platforms/libqxcb' "/proc/$1/maps" 2>/dev/null &&
        ! grep -q '/platforms/libqwayland-' "/proc/$1/maps"
}
