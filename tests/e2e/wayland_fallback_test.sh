#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: wayland_fallback_test.sh PROGRAM
#
# Where Wayland cannot serve the window, the program opens it through X11 (XWayland on a
# desktop; here the test's private X server) and says why in one line on standard error;
# run inside scripts/with-keyring:
#   - the compositor named by WAYLAND_DISPLAY is not there;
#   - the compositor has no seat (Weston's headless backend), where Qt's Wayland client
#     would crash; without an X display the program then ends with status 1 and that
#     line, not with a crash;
#   - Qt's Wayland plugin is not installed (the platform plugins' folder is replaced by one
#     without it, in a mount namespace of the program's own; skipped where the system
#     allows no such namespace).
# With no display at all, the program still ends with Qt's message that it could not
# connect to one.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PROGRAM" >&2
    exit 2
fi
program=$(readlink -f "$1")
readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/bounded_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/bounded_run.sh"
run_bounded 300 "$@"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_session.sh
source "$here/../lib/desktop_session.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/wayland_session.sh
source "$here/../lib/wayland_session.sh"
app_pid=""
# shellcheck disable=SC2317 # run by cleanup
stop_own_processes() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
}
trap 'exit 143' TERM
trap 'exit 130' INT

step=""
fail() {
    echo "FAIL [$step]: $*" >&2
    print_logs "$work" 20
    exit 1
}
pass() { echo "ok   [$step] $*"; }

unset QT_QPA_PLATFORM XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY
use_private_runtime_directory
start_desktop

# expect_x11_with_notice WHY [COMMAND...]: the program, started with WAYLAND_DISPLAY as the
# caller set it (through COMMAND if given), shows its window on the X server, runs on Qt's
# X11 plugin and says once, in one line, that it does so instead of Wayland because WHY.
expect_x11_with_notice() {
    local why=$1
    shift
    "$@" "$program" >"$work/$step.stdout.log" 2>"$work/$step.stderr.log" &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds"
    runs_on_x11 "$app_pid" || fail "the program does not run on Qt's X11 plugin"
    local notices
    notices=$(grep -c "^qoru-authenticator: .*$why.*the window opens through X11 (XWayland) instead$" \
        "$work/$step.stderr.log" || true)
    [[ $notices -eq 1 ]] ||
        fail "$notices lines say why it is not on Wayland: $(cat "$work/$step.stderr.log")"
    ! grep -q 'wl_display\|qt.qpa' "$work/$step.stderr.log" ||
        fail "Qt's own complaints: $(cat "$work/$step.stderr.log")"
    kill "$app_pid"
    wait "$app_pid" || true
    app_pid=""
}

step="no compositor"
WAYLAND_DISPLAY=wayland-nobody expect_x11_with_notice "did not answer"
pass "through X11, with one line"

step="no seat"
start_weston wayland-seatless --backend=headless-backend.so
WAYLAND_DISPLAY=wayland-seatless expect_x11_with_notice "no wl_seat"
pass "through X11, with one line"

step="no seat, no X11"
status=0
env -u DISPLAY WAYLAND_DISPLAY=wayland-seatless timeout "$step_seconds" "$program" \
    >"$work/$step.stdout.log" 2>"$work/$step.stderr.log" || status=$?
[[ $status -eq 1 ]] || fail "ended with status $status, not 1"
grep -q '^qoru-authenticator: .*no wl_seat.*no X11 display' "$work/$step.stderr.log" ||
    fail "no line saying why: $(cat "$work/$step.stderr.log")"
pass "ended with status 1 and one line, no crash"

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
    WAYLAND_DISPLAY=wayland-seatless expect_x11_with_notice "qt6-wayland" without_wayland_plugin
    pass "through X11, with one line"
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
