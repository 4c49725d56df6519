#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: refused_start_test.sh PROGRAM
#
# Run inside scripts/with-keyring (a home of its own), on a private X server with a window
# manager. Where the program starts and where it refuses to, as a user meets it:
#   1. umask 002 (each user a private group) and ~/.local/share writable by that group, as
#      such systems make it: the program starts and shows its window; and again where
#      ~/.local/share does not exist yet and the program makes it under umask 002.
#   2. ~/.local/share writable by anybody, or by a group that is not the user's own, and
#      the lock's folder owned by another user: the program does not start; it says why on
#      standard error, naming the folder and what to change, and in a window of its own,
#      which Enter closes; with no window to show it in (Qt drawing off screen), through
#      the desktop's notification service.
#   3. QT_QPA_PLATFORM=vnc:port=5917 (Qt's VNC server): refused with a message, on
#      standard error and in a notification, and nothing listens; "-platform vnc" on the
#      command line is not passed to Qt: the window opens on the desktop, the program says
#      that it takes no arguments, and it listens on no TCP port.
set -euo pipefail

readonly step_seconds=60
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$here/../lib/e2e_opening.sh"
open_e2e_test --keyring PROGRAM "$@"

step=desktop
start_desktop
start_window_manager openbox
notices=$work/notifications.txt
: >"$notices"
/usr/bin/python3 "$here/notification_service.py" "$notices" >"$work/notifications.log" 2>&1 &
pids+=("$!")
notification_service_is_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q 'boolean true'
}
wait_for 20 notification_service_is_up || fail "the notification service did not start"

data=$HOME/.local/share
folder=$data/qoru-authenticator

# start_and_close LOG [ARGS...]: the program starts, shows its window, and is ended.
start_and_close() {
    local log=$1
    shift
    (umask 002 && exec "$program" "$@") >"$work/$log.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds"
    kill "$app_pid"
    wait "$app_pid" || true
    app_pid=""
}

step="umask 002, the home's .local/share writable by the user's group"
chmod 0775 "$data"
rm -rf "$folder"
start_and_close group-writable
[[ $(stat -c %a "$folder") == 700 ]] || fail "the lock's folder is $(stat -c %a "$folder"), not 700"
pass "the window shows"

step="umask 002, no .local/share in the home yet"
rm -rf "$HOME/.local"
start_and_close made-under-umask-002
[[ $(stat -c %a "$data") == 700 ]] || fail "$data was made $(stat -c %a "$data"), not 700"
pass "the window shows; .local/share was made 700"

# refused_with_window LOG WHAT: the program shows why it does not start, naming WHAT (a
# folder), and ends with status 1 once Enter closes that window.
refused_with_window() {
    local log=$1 named=$2 status=0
    "$program" >"$work/$log.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds" '^QORU Authenticator did not start$'
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 1
    [[ -z ${QORU_REFUSAL_SCREENSHOT:-} ]] || import -window "$window" "$QORU_REFUSAL_SCREENSHOT" || true
    xdotool key Return
    timeout "$step_seconds" tail --pid="$app_pid" -f /dev/null || fail "Enter did not close it"
    wait "$app_pid" || status=$?
    app_pid=""
    [[ $status -eq 1 ]] || fail "the program ended with status $status, not 1"
    grep -qF "$named" "$work/$log.log" || fail "its message does not name $named: $(cat "$work/$log.log")"
    grep -q "chmod\|remove it\|move it away" "$work/$log.log" ||
        fail "its message does not say what to change: $(cat "$work/$log.log")"
}

step="the home's .local/share writable by anybody"
mkdir -p "$data"
chmod 0777 "$data"
refused_with_window anybody "$data may be changed by other users"
pass "refused in a window, naming the folder: $(tail -n1 "$work/anybody.log")"

step="no window to show the refusal in"
: >"$notices"
status=0
QT_QPA_PLATFORM=offscreen timeout "$step_seconds" "$program" >"$work/offscreen.log" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "the program ended with status $status, not 1"
grep -q "QORU Authenticator did not start.*$data may be changed by other users" "$notices" ||
    fail "no notification named the folder: $(cat "$notices")"
pass "the desktop's notification says why"
chmod 0755 "$data"

if [[ $(id -u) -eq 0 ]]; then
    step="the home's .local/share writable by a group not the user's own"
    chgrp 54321 "$data" && chmod 0775 "$data"
    refused_with_window shared-group "$data may be changed by other users"
    chgrp "$(id -g)" "$data" && chmod 0755 "$data"
    pass "refused"

    step="the lock's folder owned by another user"
    rm -rf "$folder" && mkdir -m 0700 "$folder" && chown 65534 "$folder"
    refused_with_window another-user "$folder belongs to another user"
    rm -rf "$folder"
    pass "refused"
else
    echo "skip [another group, another user]: needs root to hand folders over"
fi

# The TCP ports the process $1 listens on, one a line.
listening_ports() {
    ss -Hltnp 2>/dev/null | awk -v pid="pid=$1," 'index($0, pid) { print $4 }'
}

step="QT_QPA_PLATFORM=vnc:port=5917"
: >"$notices"
status=0
QT_QPA_PLATFORM=vnc:port=5917 "$program" >"$work/vnc.log" 2>&1 &
app_pid=$!
listened=""
while kill -0 "$app_pid" 2>/dev/null; do
    listened+=$(listening_ports "$app_pid")
    ss -Hltn 2>/dev/null | grep -q ':5917 ' && listened+=" 5917"
done
wait "$app_pid" || status=$?
app_pid=""
[[ -z $listened ]] || fail "the program listened on $listened"
[[ $status -eq 1 ]] || fail "the program ended with status $status, not 1"
grep -q 'not starting: QT_QPA_PLATFORM asks for the platform "vnc"' "$work/vnc.log" ||
    fail "no clear message: $(cat "$work/vnc.log")"
grep -q 'QT_QPA_PLATFORM asks for the platform "vnc"' "$notices" ||
    fail "no notification: $(cat "$notices")"
pass "refused, nothing listened: $(cat "$work/vnc.log")"

step="-platform vnc on the command line"
"$program" -platform vnc:port=5917 >"$work/platform-argument.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" "$step_seconds"
sleep 2
ports=$(listening_ports "$app_pid")
ss -Hltn | grep -q ':5917 ' && ports+=" 5917"
[[ -z $ports ]] || fail "the program listens on $ports"
grep -q "takes no arguments: the 2 given are ignored" "$work/platform-argument.log" ||
    fail "no message about the arguments: $(cat "$work/platform-argument.log")"
kill "$app_pid"
wait "$app_pid" || true
app_pid=""
pass "the window opened on the desktop, nothing listens, and it said so"
