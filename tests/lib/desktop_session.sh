# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# The private desktop of a script that runs the program on an X server of its own.
#
# Source it where the script's run begins (after any re-exec): it makes the run's
# folder and sets the EXIT trap. It defines:
#   work        a temporary folder of this run, removed on exit;
#   pids        processes to end on exit, last started first; add each one started in
#               the background with pids+=("$!");
#   cleanup     the EXIT trap: runs the caller's stop_own_processes first, if the caller
#               defines one (for a process that needs more than a plain kill), then
#               ends $pids and removes $work. Errors do not stop it.
#   wait_for SECONDS COMMAND...
#               polls COMMAND until it succeeds; false once SECONDS have passed.
#   start_desktop [WxH]
#               an X server (Xvfb) on a free display that answers, with DISPLAY exported;
#   start_window_manager WINDOW_MANAGER
#               starts it on that display and waits until it manages the screen; called
#               right after start_desktop, which it repeats when the window manager
#               cannot open that display.
#               Their output goes to $work/xvfb.txt and $work/WINDOW_MANAGER.txt, apart
#               from the *.log files a caller may print when a check fails.
#   wait_for_window PID SECONDS [TITLE]
#               waits for a visible window whose name matches TITLE (a regular expression,
#               the program's own title by default) and sets window to its id; fails if
#               process PID ends first or no such window shows within SECONDS.
#   pixel_near X Y HEX
#               succeeds when the pixel at X Y of $window is colour HEX, within a few steps;
#   start_accessibility_bus
#               the accessibility bus a screen reader would use, on the session bus, and
#               Qt's accessibility tree on it whatever the desktop; then
#   atspi COMMAND [ARGS...]
#               drives the program through it as a screen reader does (atspi_client.py,
#               waiting up to $step_seconds), and
#   focus_is DESCRIPTION
#               succeeds when the focused object is DESCRIPTION ("ROLE: NAME");
#   print_logs FOLDER LINES
#               the last LINES lines of each FOLDER/*.log under its name, on standard error.
# The caller provides fail MESSAGE..., called when the desktop does not start or no window
# shows; should it return, the function that called it returns 1.

work=$(mktemp -d)
pids=()

# shellcheck disable=SC2317 # run by the EXIT trap
cleanup() {
    set +e
    declare -F stop_own_processes >/dev/null && stop_own_processes
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf -- "$work"
}
trap cleanup EXIT

# shellcheck source=wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
# shellcheck source=print_logs.sh
source "$(dirname "${BASH_SOURCE[0]}")/print_logs.sh"

window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_desktop() {
    local attempt
    desktop_size=${1:-1280x800}
    # A server that wrote its number but does not answer (it died while starting, or lost
    # its socket to a server of the same number that was still ending) is replaced.
    for attempt in 1 2 3; do
        start_x_server "$desktop_size" || return 1
        wait_for 10 xdpyinfo >/dev/null 2>&1 && return 0
        echo "note: Xvfb on $DISPLAY does not answer (try $attempt): $(cat "$work/xvfb.txt")" >&2
        kill "${pids[-1]}" 2>/dev/null || true
        wait "${pids[-1]}" 2>/dev/null || true
        unset 'pids[-1]'
    done
    fail "Xvfb did not answer on $DISPLAY"
    return 1
}

# start_x_server WxH: starts Xvfb on a free display and exports DISPLAY.
start_x_server() {
    local output size=$1
    # Xvfb picks a free display itself and writes its number to the given descriptor.
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
    pids+=("$!")
    if ! wait_for 10 test -s "$work/display"; then
        output=$(cat "$work/xvfb.txt")
        fail "Xvfb did not start${output:+: $output}"
        return 1
    fi
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
}

start_window_manager() {
    local attempt name
    name=$(basename "$1")
    # A window manager that cannot open a display that answered a moment before (a server
    # of the same number still ending beside it, on a loaded machine) gets a new server.
    for attempt in 1 2 3; do
        "$1" >"$work/$name.txt" 2>&1 &
        pids+=("$!")
        # A loaded machine has kept openbox from answering for more than 10 s.
        wait_for 30 window_manager_is_up && return 0
        kill -0 "${pids[-1]}" 2>/dev/null && break
        echo "note: $1 ended on $DISPLAY (try $attempt): $(tail -n 2 "$work/$name.txt"); Xvfb: $(cat "$work/xvfb.txt")" >&2
        unset 'pids[-1]'
        kill "${pids[-1]}" 2>/dev/null || true
        wait "${pids[-1]}" 2>/dev/null || true
        unset 'pids[-1]'
        start_desktop "$desktop_size" || return 1
    done
    fail "$1 did not start: $(tail -n 5 "$work/$name.txt")"
    return 1
}

wait_for_window() {
    local pid=$1 deadline=$((SECONDS + $2)) title=${3:-'^QORU Authenticator$'}
    window=""
    until [[ -n $window ]]; do
        kill -0 "$pid" 2>/dev/null || {
            fail "the program ended before its window showed"
            return 1
        }
        ((SECONDS < deadline)) || {
            local name=${title#^}
            fail "no window titled \"${name%\$}\" appeared"
            return 1
        }
        sleep 0.2
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
    done
}

pixel_near() {
    local rgb
    rgb=$(import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tail -n1)
    [[ -n $rgb ]] || return 1
    local want=${3#\#} d=0 channel got expected
    for channel in 0 2 4; do
        got=$((16#${rgb:channel:2})) expected=$((16#${want:channel:2}))
        d=$((d + (got > expected ? got - expected : expected - got)))
    done
    ((d <= 12))
}

desktop_session_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
accessibility_bus_is_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.txt" 2>&1 &
    pids+=("$!")
    wait_for 10 accessibility_bus_is_up || {
        fail "the accessibility bus did not start: $(tail -n 5 "$work/at-spi.txt")"
        return 1
    }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
atspi() {
    QORU_ATSPI_WAIT=${step_seconds:-20} /usr/bin/python3 "$desktop_session_lib/../e2e/atspi_client.py" \
        qoru-authenticator "$@"
}
focus_is() { [[ $(atspi focused 2>/dev/null) == "$1" ]]; }

