#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: signal_exit_test.sh PROGRAM
#
# Run inside scripts/with-keyring, on a private X server with a window manager.
# Signals that ask the program to stop must end it through its normal exit path:
#   1. SIGTERM (logout, shutdown) while a save waits on a slow keyring: the keyring is
#      stopped (SIGSTOP) before the program starts, so its list is still being read when
#      an account is added through the dialog and nothing has been written yet; then
#      SIGTERM, and the keyring goes on (SIGCONT). The program must end with status 0
#      and the keyring must then hold the account.
#   2. SIGINT (Ctrl+C) and SIGHUP (the terminal closed) end it with status 0.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --keyring PROGRAM "$@"
keyring_pid=""
# shellcheck disable=SC2317 # run by cleanup
stop_own_processes() {
    [[ -n $keyring_pid ]] && kill -CONT "$keyring_pid" 2>/dev/null
    [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
}

step=desktop
start_desktop
start_window_manager openbox
start_accessibility_bus

# The process that serves the Secret Service on this session's bus.
keyring_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets |
    awk '/uint32/ { print $2 }')
[[ -n $keyring_pid ]] || fail "no process serves the Secret Service"

start_program() {
    "$program" >"$work/$1.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 2 # the first frames
}
# Waits for the program to end after SIGNAL; fails unless it ends with status 0.
expect_clean_exit() {
    local status=0
    timeout "$step_seconds" tail --pid="$app_pid" -f /dev/null || fail "the program did not end on $1"
    wait "$app_pid" || status=$?
    app_pid=""
    [[ $status -eq 0 ]] || fail "the program ended with status $status on $1"
}

# --- 1. SIGTERM while the keyring is slow.
step="SIGTERM during a slow save"
kill -STOP "$keyring_pid"
start_program sigterm
eval "$(xdotool getwindowgeometry --shell "$window")"
# The round add button (56 px) sits 16 px from the right edge and 16 px above the 50 px footer.
# shellcheck disable=SC2153 # WIDTH and HEIGHT come from getwindowgeometry --shell
xdotool mousemove --window "$window" $((WIDTH - 44)) $((HEIGHT - 94)) click 1
# The focus moves to the name field once the dialog has finished opening.
wait_for "$step_seconds" focus_is "text: Account Name" ||
    fail "the focus is on \"$(atspi focused)\", not the name field"
secret=$(head -c 10 /dev/urandom | base32 | tr -d '=')
xdotool type --delay 30 "signal test"
xdotool key Tab
xdotool type --delay 30 "$secret"
secret_field_focused() { [[ $(atspi focused 2>/dev/null) == "password text: "* ]]; }
wait_for "$step_seconds" secret_field_focused ||
    fail "the focus is on \"$(atspi focused)\", not the secret field"
xdotool key Return
# The account is taken once its card shows; the dialog stays open until its save is written,
# which waits on the keyring.
atspi wait "Delete signal test" >/dev/null || fail "no card shows the account added"
kill -s TERM "$app_pid"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at once, without writing its save"
kill -CONT "$keyring_pid"
expect_clean_exit TERM
stored=$(secret-tool lookup key totp_accounts 2>/dev/null) || true
expected=$(printf '[{"name":"signal test","secret":"%s"}]' "$secret")
[[ $stored == "$expected" ]] || fail "the keyring holds '${stored//$secret/<the secret>}'"
pass "status 0, and the keyring holds the account added just before"

# --- 2. SIGINT and SIGHUP.
for signal in INT HUP; do
    step="SIG$signal"
    start_program "sig$signal"
    kill -s "$signal" "$app_pid"
    expect_clean_exit "$signal"
    pass "status 0"
done
