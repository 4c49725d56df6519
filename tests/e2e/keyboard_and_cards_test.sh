#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: keyboard_and_cards_test.sh PROGRAM ARTIFACT_DIR
#
# The program used from the keyboard alone and read through the accessibility bus as a
# screen reader reads it, inside scripts/with-keyring (a real, unlocked gnome-keyring) on a
# private X server under openbox, over 29 stored accounts, the first of them with a secret
# that is not Base32 (a zero for the letter O):
#   0. the countdown bar has a value for screen readers, the seconds left from 0 to 30,
#      the same seconds its description gives;
#   1. that card shows the dialog's warning under its code, in the warning colour, and
#      screen readers read the warning as the card's description; a good card has none;
#   2. Tab reaches the add button and Return opens the dialog; the name typed, Return moves
#      on to the secret field, which screen readers read as "Base32 Secret", a password
#      text described by "No secret yet" while it is empty and by nothing once the secret
#      is whole, and whose text is only dots; Tab reaches Save and keypad Enter saves: the
#      keyring holds the 30 accounts, the new one last;
#   3. the 30th card is then on screen, inside the list and clear of the add button.
# Screenshots of the steps are kept in ARTIFACT_DIR and their paths printed.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --within 300 --keyring "PROGRAM ARTIFACT_DIR" "$@"

start_user_desktop

# stored_count N: the keyring holds N accounts.
stored_count() {
    stored_list | python3 -c 'import json, sys; sys.exit(len(json.load(sys.stdin)) != int(sys.argv[1]))' "$1" 2>/dev/null
}
# tab_to DESCRIPTION: Tab until the focus is on DESCRIPTION ("ROLE: NAME"); Tab first, as
# nothing may have the focus yet.
tab_to() {
    local tab
    for ((tab = 0; tab < 12; ++tab)); do
        xdotool key Tab
        sleep 0.3
        focus_is "$1" && return 0
    done
    return 1
}
# extents NAME: x y width height of the showing object called NAME (a trailing * matches a
# card's code), or nothing.
extents() { atspi extents "$1" 2>/dev/null; }

# --- The stored list: the mistyped secret first, then 28 good ones.
step="stored accounts"
good_secret=JBSWY3DPEHPK3PXP
python3 -c '
import json, sys
accounts = [{"name": "Mistyped", "secret": "JBSWY3DPEHPK3PX0"}]
accounts += [{"name": f"Account {i}", "secret": sys.argv[1]} for i in range(2, 30)]
print(json.dumps(accounts, separators=(",", ":")), end="")' "$good_secret" |
    secret-tool store --label="QORU Authenticator: totp_accounts" \
        xdg:schema app.qoru.Authenticator key totp_accounts
stored_count 29 || fail "the keyring does not hold the 29 accounts"
start_program
atspi wait "Mistyped, *" >/dev/null || fail "the stored accounts show no card"
sleep 1
pass "29 cards"

# --- 0. The countdown, as a screen reader reads it.
step="the countdown's value"
# countdown_read: "VALUE LOWEST HIGHEST" once the value and the description agree
# (a tick may come between the two reads).
countdown_read() {
    local value lowest highest described
    read -r value lowest highest <<<"$(atspi value "Seconds left")" || return 1
    described=$(atspi exposed "Seconds left" | sed -n 's/^description: \([0-9]*\) of 30 seconds left$/\1/p')
    [[ $value == "$described.0" ]] && echo "$value $lowest $highest"
}
countdown=""
for _ in 1 2 3 4 5; do
    countdown=$(countdown_read) && break
done
[[ -n $countdown ]] ||
    fail "screen readers read the countdown as $(atspi value "Seconds left" 2>&1 | tr '\n' ' '), described: $(atspi exposed "Seconds left" | tr '\n' ';')"
read -r left lowest highest <<<"$countdown"
[[ $lowest == 0.0 && $highest == 30.0 ]] || fail "the countdown's value runs from $lowest to $highest, not 0 to 30"
((${left%.0} >= 1 && ${left%.0} <= 30)) || fail "the countdown's value is $left"
pass "screen readers read the countdown's value, ${left%.0} seconds left of 30, as its description says"

# --- 1. The card of the mistyped secret.
step="warning on a card"
screenshot 1-warning-on-a-card
card=$(atspi exposed "Mistyped, *") || fail "the card can't be read"
grep -qxF "description: Not Base32: only letters A–Z and digits 2–7" <<<"$card" ||
    fail "screen readers read the card as: $(tr '\n' ';' <<<"$card")"
grep -qE '^name: Mistyped, [0-9]( [0-9]){5}$' <<<"$card" || fail "the card shows no code: $(head -n1 <<<"$card")"
pass "the card keeps its code, and screen readers read the warning as its description"
good=$(atspi exposed "Account 2, *") || fail "the second card can't be read"
grep -qx "description: " <<<"$good" || fail "a good card reads as: $(tr '\n' ';' <<<"$good")"
pass "a good card has no warning"
read -r cx cy cw ch <<<"$(extents "Mistyped, *")"
# Pixels of the warning colour (#8A4500) in the card: the stems of the line's letters.
warning_pixels=$(import -window root png:- | convert - -crop "${cw}x${ch}+${cx}+${cy}" +repage \
    -fuzz 8% -fill black +opaque '#8A4500' -fill white -opaque '#8A4500' \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
((warning_pixels > 30)) || fail "only $warning_pixels pixels of the warning colour in the card"
read -r gx gy gw gh <<<"$(extents "Account 2, *")"
good_pixels=$(import -window root png:- | convert - -crop "${gw}x${gh}+${gx}+${gy}" +repage \
    -fuzz 8% -fill black +opaque '#8A4500' -fill white -opaque '#8A4500' \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
((good_pixels < 5)) || fail "$good_pixels pixels of the warning colour in a good card"
pass "the warning is drawn in its colour ($warning_pixels pixels); none on a good card"

# --- 2. The 30th account, from the keyboard.
step="add from the keyboard"
read -r lx ly lw lh <<<"$(extents "Accounts")"
read -r bx by bw bh <<<"$(extents "Add account")"
tab_to "push button: Add account" || fail "Tab never reached the add button: the focus is on \"$(atspi focused)\""
xdotool key Return
wait_for "$step_seconds" focus_is "text: Account Name" ||
    fail "Return on the add button gave the focus to \"$(atspi focused)\", not the name field"
pass "Return on the add button opened the dialog"
xdotool type --delay 30 "Account 30"
xdotool key Return
wait_for "$step_seconds" focus_is "password text: Base32 Secret" ||
    fail "after Return in the name field the focus is on \"$(atspi focused)\", not the secret field"
stored_count 29 || fail "Return in the name field saved something"
pass "Return in the name field moved on to the secret field, named \"Base32 Secret\""
exposed=$(atspi exposed-focused) || fail "the secret field can't be read"
grep -qxF "description: No secret yet" <<<"$exposed" ||
    fail "the empty secret field reads as: $(tr '\n' ';' <<<"$exposed")"
pass "while empty it is described as \"No secret yet\""
xdotool type --delay 30 "$good_secret"
sleep 0.5
screenshot 2-dialog
exposed=$(atspi exposed-focused) || fail "the secret field can't be read"
grep -qxF "name: Base32 Secret" <<<"$exposed" || fail "the secret field reads as: $(tr '\n' ';' <<<"$exposed")"
grep -qx "description: " <<<"$exposed" || fail "a whole secret is still described: $(tr '\n' ';' <<<"$exposed")"
grep -qxF "text: $(printf '•%.0s' $(seq ${#good_secret}))" <<<"$exposed" ||
    fail "the secret field shows assistive programs more than its dots"
grep -qF "$good_secret" <<<"$exposed" && fail "the secret field shows assistive programs the secret"
pass "named \"Base32 Secret\", no warning once whole, only dots"
xdotool key Tab
wait_for "$step_seconds" focus_is "push button: Save" || fail "Tab reached \"$(atspi focused)\", not Save"
xdotool key KP_Enter
wait_for "$step_seconds" stored_count 30 || fail "keypad Enter on Save saved nothing"
stored_list | python3 -c '
import json, sys
last = json.load(sys.stdin)[-1]
sys.exit(last != {"name": "Account 30", "secret": sys.argv[1]})' "$good_secret" ||
    fail "the last stored account is not the one added"
pass "keypad Enter on Save: the keyring holds 30 accounts, the new one last"

# --- 3. It comes into view.
step="the 30th card"
card_in_view() {
    local y h
    read -r _ y _ h <<<"$(extents "Account 30, *")" || return 1
    [[ -n $h ]] && ((y >= ly && y + h <= ly + lh && y + h <= by))
}
wait_for "$step_seconds" card_in_view ||
    fail "the 30th card is at '$(extents "Account 30, *")', not inside the list ($lx $ly $lw $lh) above the add button ($bx $by $bw $bh)"
sleep 1
screenshot 3-thirtieth-card
pass "the 30th card is on screen, inside the list and clear of the add button"

stop_program TERM
echo "artefacts: $artifacts"
