#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: second_start_test.sh [--window-manager WM] PROGRAM [WITH_KEYRING]
#
# Starts the real program on a private X server, puts another window over it
# and gives that one the focus, then starts the program a second time. The
# second start must end with status 0, leave exactly one window, and bring
# the first one to the top with the keyboard focus.
#
# Without --window-manager the X server alone decides the focus and the
# stacking; with it (e.g. openbox) a window manager does, as on a desktop,
# and may turn down requests it takes for focus stealing.
# With WITH_KEYRING (scripts/with-keyring) both copies run against a real
# Secret Service; without it the store is simply unreachable.
set -euo pipefail

window_manager=""
if [[ ${1:-} == --window-manager ]]; then
    window_manager=$2
    shift 2
fi
if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 [--window-manager WM] PROGRAM [WITH_KEYRING]" >&2
    exit 2
fi
program=$(readlink -f "$1")
with_keyring=${2:-}

if [[ ${QORU_INSIDE_SESSION:-} != 1 ]]; then
    export QORU_INSIDE_SESSION=1 QORU_WINDOW_MANAGER=$window_manager
    if [[ -n $with_keyring && -x $with_keyring ]]; then
        exec "$with_keyring" "$0" "$program"
    fi
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
    exec "$0" "$program"
fi
window_manager=${QORU_WINDOW_MANAGER:-}

# shellcheck source-path=SCRIPTDIR source=../../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/desktop_session.sh"

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log "$work"/*.txt; do
        [[ -e $log ]] || continue
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
    done
    exit 1
}

start_desktop
# The session's own runtime directory, where the running copy is found.
if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR ]]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

if [[ -n $window_manager ]]; then
    start_window_manager "$window_manager"
fi

# The window on top, and the one with the keyboard focus, as X window ids.
# A window manager keeps its own stacking list, bottom first, and puts our
# windows into frames; the bare server lists the root's children top first.
topmost_window() {
    local id
    if [[ -n $window_manager ]]; then
        xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/.*, //'
        return
    fi
    for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}
focused_window() {
    if [[ -n $window_manager ]]; then
        xdotool getactivewindow
    else
        xdotool getwindowfocus
    fi
}
is_window() { [[ -n $1 && -n $2 && $(($1)) -eq $(($2)) ]]; }

"$program" >"$work/first.log" 2>&1 &
first_pid=$!
pids+=("$first_pid")
first_window=$(timeout 60 xdotool search --sync --onlyvisible --name '^QORU Authenticator$' | head -n1) ||
    fail "the program showed no window"

# Another program's window over ours, with the keyboard focus.
xmessage -title cover -geometry 1280x800+0+0 "another program" >"$work/cover.log" 2>&1 &
pids+=("$!")
cover_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^cover$' | head -n1) ||
    fail "the covering window did not appear"
if [[ -n $window_manager ]]; then
    xdotool windowactivate --sync "$cover_window"
else
    xdotool windowfocus --sync "$cover_window"
fi
# shellcheck disable=SC2317 # run by wait_for
cover_on_top() { is_window "$(topmost_window)" "$cover_window"; }
wait_for 5 cover_on_top || fail "the covering window is not on top"
is_window "$(focused_window)" "$cover_window" || fail "the covering window has no focus"

status=0
timeout 60 "$program" >"$work/second.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the second start ended with status $status"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"

windows=$(xdotool search --onlyvisible --name '^QORU Authenticator$' | wc -l)
[[ $windows -eq 1 ]] || fail "$windows windows titled \"QORU Authenticator\""

# The first copy handles the request on its own event loop: give it a moment.
# shellcheck disable=SC2317 # run by wait_for
first_on_top_with_focus() {
    is_window "$(topmost_window)" "$first_window" && is_window "$(focused_window)" "$first_window"
}
if wait_for 10 first_on_top_with_focus; then
    echo "the second start ended with status 0 and raised the first window${window_manager:+ under $window_manager}"
    exit 0
fi
fail "the first window was not raised and focused (top: $(topmost_window), focus: $(focused_window), ours: $first_window)"
