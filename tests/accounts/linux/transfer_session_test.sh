#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage (inside scripts/with-keyring): transfer_session_test.sh DRIVER
#
# Watches the session bus while the store writes and reads a list (DRIVER is
# store_crash_driver), and checks that every transfer session it opens with the Secret
# Service is the encrypted one, and that the service accepted it: no session falls back
# to "plain", in which secrets cross the bus as they are.
set -euo pipefail
driver=$1
log=$QORU_TEST_HOME/open-session.log

dbus-monitor --session \
    "type='method_call',interface='org.freedesktop.Secret.Service',member='OpenSession'" \
    "type='method_call',interface='org.freedesktop.Secret.Service',member='ReadAlias',arg0='qoru-test-end'" \
    >"$log" 2>&1 &
monitor=$!
trap 'kill "$monitor" 2>/dev/null || true' EXIT
# The monitor prints its own name once it watches: 5 s at most.
for ((tenth = 0; tenth < 50; ++tenth)); do
    grep -q NameLost "$log" && break
    sleep 0.1
done
grep -q NameLost "$log" || { echo "dbus-monitor did not start" >&2; exit 1; }

"$driver" write-once
[[ $("$driver" check) == first ]] || { echo "the list written is not read back" >&2; exit 1; }
# A call the store made is on the monitor's log once a later one is: the monitor sees
# messages in the bus's order, and this last call comes after the store's.
dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.Secret.Service.ReadAlias string:qoru-test-end >/dev/null
for ((tenth = 0; tenth < 50; ++tenth)); do
    grep -q 'qoru-test-end' "$log" && break
    sleep 0.1
done
grep -q 'qoru-test-end' "$log" || { echo "the monitor fell behind" >&2; exit 1; }

algorithms=$(grep -A1 'member=OpenSession' "$log" | sed -n 's/^ *string "\(.*\)"$/\1/p')
echo "sessions opened: $(echo "$algorithms" | tr '\n' ' ')"
if [[ -z $algorithms ]]; then
    echo "the store opened no session" >&2
    exit 1
fi
if grep -qv '^dh-ietf1024-sha256-aes128-cbc-pkcs7$' <<<"$algorithms"; then
    echo "a session is not the encrypted one" >&2
    exit 1
fi
echo "$QORU_TEST_SECRET_SERVICE accepts dh-ietf1024-sha256-aes128-cbc-pkcs7"
