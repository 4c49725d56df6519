#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: typed_secret_observers_test.sh PROGRAM ARTIFACT_DIR
#
# Run inside scripts/with-keyring, on a private X server with a window manager. Whoever
# watches the keys of a running program must not learn a secret typed into it with real
# keys (xdotool), while every other key still reaches them:
#   - a screen reader's keystroke listener on the accessibility bus: the bus and the
#     registry of at-spi2-core, Qt's bridge on, and a synchronous keystroke listener with an
#     event listener registered (keystroke_listener.py), the conditions under which Qt's
#     bridge forwards every key to the registry (NotifyListenersSync). It must hear each key
#     of the account's name, and none of the secret's characters; it still hears the secret
#     field's dots, one inserted "•" per character;
#   - the bus itself (dbus-monitor on the accessibility bus, as anybody of the user may
#     watch it): no NotifyListenersSync carries a character of the secret;
#   - Qt's debug logging, every category on (QT_LOGGING_RULES='*=true'): no key event of the
#     secret in the program's output.
# What was heard and logged is kept in ARTIFACT_DIR.
set -euo pipefail

readonly step_seconds=60
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$here/../lib/e2e_opening.sh"
open_e2e_test --keyring "PROGRAM ARTIFACT_DIR" "$@"

start_user_desktop

step="listeners"
heard=$artifacts/heard.txt
: >"$heard"
/usr/bin/python3 "$here/keystroke_listener.py" "$heard" >"$work/listener.txt" 2>&1 &
pids+=("$!")
wait_for "$step_seconds" grep -q listening "$work/listener.txt" ||
    fail "the keystroke listener did not register: $(cat "$work/listener.txt")"
a11y_bus=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | sed -n 's/^ *string "\(.*\)"$/\1/p')
[[ -n $a11y_bus ]] || fail "no address for the accessibility bus"
dbus-monitor --address "$a11y_bus" \
    "type='method_call',interface='org.a11y.atspi.DeviceEventController',member='NotifyListenersSync'" \
    >"$artifacts/bus.txt" 2>&1 &
pids+=("$!")
pass "a synchronous keystroke listener and a monitor on the accessibility bus"

step="typing"
start_program 'QT_LOGGING_RULES=*=true'
program_log=$artifacts/run$run.log
sleep 2
# The name in lower case and the secret in upper case and digits: no character is in both.
readonly name="keys probe"
secret=$(head -c 20 /dev/urandom | base32 | tr -d '=')
open_add_dialog "$name"
xdotool type --delay 40 "$secret"
mask=$(printf '•%.0s' $(seq ${#secret}))
typed_in() { atspi exposed-focused | grep -qxF "text: $mask"; }
wait_for "$step_seconds" typed_in || fail "the secret did not reach the field"
xdotool key Escape
atspi gone "Base32 Secret" || fail "Escape did not close the dialog"
sleep 1
pass "typed \"$name\", Tab, a ${#secret}-character secret, Escape"

step="the keystroke listener"
# The characters the listener heard pressed, in order.
pressed=$(awk '$1 == "key" && $2 == "press" && length($5) == 1 { printf "%s", $5 }' "$heard")
[[ $pressed == *"${name// /}"* ]] || fail "it did not hear the name's keys: \"$pressed\""
grep -q '^key press .* Tab$' "$heard" || fail "it did not hear Tab"
grep -q '^key press .* Escape$' "$heard" || fail "it did not hear Escape"
leaked=$(tr -cd "${secret}" <<<"$pressed")
[[ -z $leaked ]] || fail "it heard ${#leaked} of the secret's characters: $leaked"
dots=$(awk '$1 == "insert" && $2 == "•"' "$heard" | wc -l)
[[ $dots -eq ${#secret} ]] || fail "it heard $dots dots inserted, not ${#secret}"
pass "it heard the name's keys, Tab and Escape, and of the secret only its ${#secret} dots"

step="the accessibility bus"
forwarded=$(grep -c 'member=NotifyListenersSync' "$artifacts/bus.txt" || true)
((forwarded > 0)) || fail "Qt forwarded no key at all: the conditions were not met"
on_bus=$(sed -n 's/^ *string "\(.\)"$/\1/p' "$artifacts/bus.txt" | tr -d '\n')
leaked=$(tr -cd "${secret}" <<<"$on_bus")
[[ -z $leaked ]] || fail "the bus carried ${#leaked} of the secret's characters: $leaked"
pass "$forwarded keys went out on the bus, none of the secret's"

step="Qt's debug logging"
lines=$(wc -l <"$program_log")
((lines > 100)) || fail "QT_LOGGING_RULES did not turn Qt's logging on ($lines lines)"
grep -qF "$secret" "$program_log" && fail "the log holds the secret"
for ((i = 0; i < ${#secret}; i++)); do
    c=${secret:i:1}
    if grep -E "QKeyEvent|text=|Key_" "$program_log" | grep -qE "text=\"?$c\"?([,) ]|$)|Key_$c\b"; then
        fail "the log holds a key event of the secret's character $c"
    fi
done
grep -q "QKeyEvent" "$program_log" && fail "the log holds key events: $(grep -m3 QKeyEvent "$program_log")"
pass "$lines lines logged, no key event among them"
