#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: wayland_fallback_test.sh PROGRAM
#
# In a Wayland session the program asks Qt for Wayland first and X11 after it; run inside
# scripts/with-keyring:
#   - on GNOME too (XDG_CURRENT_DESKTOP=GNOME), where Qt left alone opens through XWayland,
#     the window opens natively in the compositor (Weston here, with a seat);
#   - where the compositor named by WAYLAND_DISPLAY is not there, or Qt's Wayland plugin is
#     not installed (the platform plugins' folder is replaced by one without it, in a mount
#     namespace of the program's own; skipped where the system allows no such namespace),
#     it opens through X11 (XWayland on a desktop; here the test's private X server), with
#     no crash;
#   - with no display at all, it ends with Qt's message that it could not connect to one.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --within 300 PROGRAM "$@"
# shellcheck source-path=SCRIPTDIR source=../lib/wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wayland_session.sh"

unset QT_QPA_PLATFORM XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY
use_private_runtime_directory
start_desktop

# expect_x11 [COMMAND...]: the program, started with WAYLAND_DISPLAY as the caller set it
# (through COMMAND if given), shows its window on the X server. (Qt keeps a Wayland plugin
# it tried and gave up on mapped, so the maps cannot tell here.)
expect_x11() {
    "$@" "$program" >"$work/$step.stdout.log" 2>"$work/$step.stderr.log" &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds"
    grep -q '/platforms/libqxcb' "/proc/$app_pid/maps" ||
        fail "the program does not run on Qt's X11 plugin"
    kill "$app_pid"
    wait "$app_pid" || true
    app_pid=""
}

step="GNOME"
start_weston wayland-gnome --backend=x11-backend.so --width=1200 --height=950
XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-gnome \
    "$program" >"$work/$step.stdout.log" 2>"$work/$step.stderr.log" &
app_pid=$!
native() { runs_natively_on_wayland "$app_pid"; }
wait_for "$step_seconds" native || fail "the program does not run on Qt's Wayland plugin"
# It stays there: a window it could not make would end it, or fall back.
sleep 3
native || fail "the program left Qt's Wayland plugin"
if xdotool search --name '^QORU Authenticator$' >/dev/null 2>&1; then
    fail "the program made a window on the X server instead of in Weston"
fi
kill "$app_pid"
wait "$app_pid" || true
app_pid=""
pass "natively on Wayland"

step="no compositor"
WAYLAND_DISPLAY=wayland-nobody expect_x11
pass "through X11"

step="no Wayland plugin"
platforms=$(find /usr/lib -path '*/qt6/plugins/platforms' -type d | head -n1)
mkdir "$work/platforms"
for plugin in "$platforms"/*.so; do
    [[ $(basename "$plugin") == libqwayland-* ]] || cp "$plugin" "$work/platforms/"
done
# Runs its arguments as the process it is, in the caller's (background) subshell.
without_wayland_plugin() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec unshare --map-root-user --mount sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' \
        "$work/platforms" "$platforms" "$@"
}
if (without_wayland_plugin true) 2>/dev/null; then
    WAYLAND_DISPLAY=wayland-gnome expect_x11 without_wayland_plugin
    pass "through X11"
else
    echo "skip [$step] this system allows no private mount namespace (unshare)"
fi

step="no display at all"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout "$step_seconds" "$program" \
    >"$work/$step.stdout.log" 2>"$work/$step.stderr.log" || status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "ended with status $status"
grep -q 'could not connect to display' "$work/$step.stderr.log" ||
    fail "no message saying so: $(cat "$work/$step.stderr.log")"
pass "ends with Qt's message that it could not connect to a display"
