#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: countdown_zone_test.sh PROGRAM
#
# Run inside scripts/with-keyring, on a private X server with a window manager. In a time
# zone 15 seconds off UTC (TZ='XXX-0:00:15': a custom offset, as a zone's historical one
# that is not a whole minute), the local clock shows :15 and :45 where the codes change. The
# countdown bar, as a screen reader reads it, and the card's code must follow the codes' own
# windows, counted from UTC: the bar shows 30 - (UTC seconds since the epoch mod 30), and
# the card shows oathtool's code for that moment.
set -euo pipefail

readonly step_seconds=60
readonly zone='XXX-0:00:15'
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$here/../lib/e2e_opening.sh"
open_e2e_test --keyring PROGRAM "$@"

step=zone
local_second=$(TZ=$zone date -d @60 +%S)
[[ $local_second == 15 ]] || fail "TZ=$zone puts UTC 00:01:00 at :$local_second, not :15"
pass "TZ=$zone shows UTC :00 as :15"

step=desktop
start_desktop
start_window_manager openbox
start_accessibility_bus

step="an account"
TZ=$zone "$program" >"$work/program.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_for_window "$app_pid" "$step_seconds"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
secret=$(head -c 20 /dev/urandom | base32 | tr -d '=')
atspi press "Add account" || fail "no \"Add account\" button to press"
wait_for "$step_seconds" focus_is "text: Account Name" ||
    fail "the focus is on \"$(atspi focused)\", not the name field"
xdotool type --delay 30 "zone probe"
xdotool key Tab
xdotool type --delay 30 "$secret"
xdotool key Return
atspi gone "Base32 Secret" || fail "Enter did not save the account"
atspi wait "Delete zone probe" >/dev/null || fail "no card shows"
pass "a card shows"

# What a screen reader reads: the bar's "N of 30 seconds left", the card's code.
seconds_left() { atspi exposed "Seconds left" | sed -n 's/^description: \([0-9]*\) of 30 seconds left$/\1/p'; }
# The card reads "zone probe, 1 2 3 4 5 6"; the tree may change under a walk (a dump that
# meets an object going away fails), so it is read again until it is read whole.
card_code() { atspi dump 2>/dev/null | sed -n "s/^list item: 'zone probe, \([0-9 ]*\)'.*/\1/p" | tr -d ' '; }
shown_code() {
    local code="" attempt
    for attempt in 1 2 3 4 5; do
        code=$(card_code) && [[ -n $code ]] && break
    done
    echo "$code"
}
step="the bar and the code"
matched=0
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do
    before=$(date +%s)
    left=$(seconds_left)
    code=$(shown_code)
    after=$(date +%s)
    ok=""
    for ((second = before - 1; second <= after; second++)); do
        if [[ $left == $((30 - second % 30)) ]] &&
            [[ $code == "$(oathtool --totp -b --now "@$second" "$secret")" ]]; then
            ok=1
        fi
    done
    [[ -n $ok ]] ||
        fail "at UTC $(date -u -d "@$before" +%T) (local $(TZ=$zone date -d "@$before" +%T)) the bar shows $left left and the card $code"
    matched=$((matched + 1))
    sleep 1.3
done
pass "$matched samples over about 25 s: the bar and the code follow UTC's windows, not the local :15 and :45"
