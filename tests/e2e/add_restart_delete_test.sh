#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: add_restart_delete_test.sh PROGRAM ARTIFACT_DIR
#
# The program as a user meets it, run inside scripts/with-keyring (a real, unlocked Secret
# Service in a temporary HOME: gnome-keyring, KWallet or KeePassXC) on a private X server
# with a window manager and an accessibility bus. It is driven only the ways a keyboard or screen reader user drives it:
# the accessibility "Press" action (through AT-SPI) and keys, never a click at a place.
#   1. start with nothing stored; press "Add account", type a name and a lower-case,
#      space-grouped secret with stray spaces around both, press "Save"; the secret field
#      must show assistive programs only its mask; the keyring must then hold the list
#      with that one account, trimmed;
#   2. close the window as a user does; start again: the list is read back, not rewritten;
#      start a second copy: it hands over to the first and ends, status 0, and one window
#      stays; no write reaches the Secret Service meanwhile (a monitor of the session bus);
#   3. press the card's "Delete" button: the keyring must then hold "[]"; "Undo", reached
#      with Tab and pressed with Return, must put the account back whole and give the
#      focus to its bin; keypad Enter there deletes it again and gives the focus to the add
#      button; Ctrl+Z puts it back while "Undo" is offered; a last delete, with Tab and
#      Space, must leave "[]" again;
#   4. no file under the temporary HOME, nothing the program printed and no event on the
#      accessibility bus may hold the secret in the clear, in any of the forms it could take.
# Screenshots of every step are kept in ARTIFACT_DIR and their paths printed.
set -euo pipefail

# Nothing here may hang: the whole run is bounded, and every wait within it.
readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --within 480 --keyring "PROGRAM ARTIFACT_DIR" "$@"

# --- The desktop: an X server on a free display and a window manager, so that the window
# gets the focus and can be closed the way a user closes it.
start_user_desktop

# A secret of this run only, so that finding it anywhere cannot be a coincidence.
secret_compact=$(head -c 10 /dev/urandom | base32 | tr -d '=' | tr '[:upper:]' '[:lower:]')
secret_typed="${secret_compact:0:4} ${secret_compact:4:4} ${secret_compact:8:4} ${secret_compact:12:4}"
account_name='e2e "user"@example.org'
expected_list=$(printf '[{"name":"%s","secret":"%s"}]' 'e2e \"user\"@example.org' "$secret_typed")

# What the keyring holds, for a failure message: the secret itself is never printed.
stored_redacted() { stored_list | sed "s/$secret_typed/<the secret>/g; s/$secret_compact/<the secret>/g"; }

# --- The program and its window.
start_and_settle() {
    start_program
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153 # HEIGHT comes from getwindowgeometry --shell
    height=$HEIGHT
    # Let the first frames and the stored list arrive before anything is pressed.
    sleep 2
}

# Where to look in the window to see a dialog or a card: the first card starts under the
# title bar, the 6 px countdown bar and the list's 12 px top margin.
title_bar_height=48
body_colour=E0F2F1
card_colour=FAFAFA
# A point of the body left of the cards, dimmed while a dialog is open.
body_x=4
body_y() { echo $((height / 4)); }
# A point inside the first card, left of its name.
first_card_x=16
first_card_y() { echo $((title_bar_height + 6 + 12 + 8)); }
dialog_is_open() { ! pixel_near "$body_x" "$(body_y)" "$body_colour"; }
first_card_shown() { pixel_near "$first_card_x" "$(first_card_y)" "$card_colour"; }

# --- 1. Add an account.
step="first start"
start_and_settle
[[ -z $(stored_list) ]] || fail "something is stored before anything was added"
screenshot 1-empty-list
pass "window shown, nothing stored"

step="add account"
atspi press "Add account" || fail "no \"Add account\" button to press"
wait_for "$step_seconds" dialog_is_open || fail "the add button opened no dialog"
# The focus moves to the name field once the dialog has finished opening.
wait_for "$step_seconds" focus_is "text: Account Name" ||
    fail "the focus is on \"$(atspi focused)\", not the name field"
# Everything the bus carries while the secret is typed, for the check at the end.
atspi listen 12 >"$artifacts/atspi-events.log" 2>&1 &
listener=$!
sleep 1
# Focus starts in the name field; Tab moves to the secret.
xdotool type --delay 30 "  $account_name "
xdotool key Tab
secret_keys=" $secret_typed  "
xdotool type --delay 30 "$secret_keys"
sleep 0.5
screenshot 2-add-dialog
focused=$(atspi focused) || fail "nothing has the focus"
[[ $focused == "password text: Base32 Secret" ]] || fail "the focus is on \"$focused\", not the secret field"
pass "the secret field is read as \"Base32 Secret\""
mask=$(printf '•%.0s' $(seq ${#secret_keys}))
exposed=$(atspi exposed-focused) || fail "the secret field can't be read"
grep -qxF "text: $mask" <<<"$exposed" ||
    fail "the secret field shows assistive programs more than its mask"
for form in "$secret_compact" "${secret_compact^^}" "${secret_typed// /}"; do
    grep -qiF -- "$form" <<<"${exposed// /}" && fail "the secret field shows assistive programs the secret"
done
pass "the secret field shows assistive programs only its mask"
atspi press "Save" || fail "no \"Save\" button to press"
wait "$listener" || true
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "the keyring holds '$(stored_redacted)', not the one account added"
pass "the keyring holds the account, name and secret trimmed"
wait_for "$step_seconds" first_card_shown || fail "no card shows"
pass "the card shows"
sleep 1
screenshot 3-list-with-account
expected_code=$(oathtool --totp -b "$secret_compact")
echo "     the card should show $expected_code (or the code after it) in 3-list-with-account.png"
close_program
store_holds "$expected_list" || fail "closing the window changed the stored list"
pass "closed by the window manager, status 0, list unchanged"

# --- 2. Start again.
step="second start"
# Every write to the Secret Service (a new item, or a new secret for one), one line each,
# without the messages' bodies, from here until the delete.
writes=$artifacts/writes.txt
dbus-monitor --session --profile \
    "type='method_call',interface='org.freedesktop.Secret.Collection',member='CreateItem'" \
    "type='method_call',interface='org.freedesktop.Secret.Item',member='SetSecret'" \
    >"$writes" 2>&1 &
pids+=("$!")
wait_for "$step_seconds" grep -q NameLost "$writes" || fail "the bus monitor did not start: $(cat "$writes")"
writes_heard() { grep -cE $'\t(CreateItem|SetSecret)$' "$writes"; }
start_and_settle
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at start"
wait_for "$step_seconds" first_card_shown || fail "the stored account shows no card"
screenshot 4-list-after-restart
store_holds "$expected_list" || fail "starting again changed the stored list"
pass "the stored list is read back unchanged"

step="second copy"
status=0
timeout "$step_seconds" "$program" >"$artifacts/second-copy.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the second copy ended with status $status"
grep -q 'already running' "$artifacts/second-copy.log" ||
    fail "the second copy did not say that the program runs already"
program_runs || fail "the first copy ended"
windows=$(xdotool search --onlyvisible --name '^QORU Authenticator$' | wc -l)
((windows == 1)) || fail "$windows windows titled \"QORU Authenticator\""
pass "the second copy handed over to the first and ended, status 0; one window"
heard=$(writes_heard) || true
((heard == 0)) || fail "$heard writes reached the Secret Service: $(grep -E 'CreateItem|SetSecret' "$writes")"
store_holds "$expected_list" || fail "the stored list changed"
pass "neither the start nor the second copy wrote the list"

# --- 3. Delete it.
step="delete account"
atspi press "Delete $account_name" || fail "no \"Delete $account_name\" button to press"
wait_for "$step_seconds" store_holds "[]" ||
    fail "the keyring holds '$(stored_redacted)' instead of []"
pass "the keyring holds []"
heard=$(writes_heard) || true
((heard > 0)) || fail "the bus monitor did not hear the delete's write: its silence above proved nothing"
sleep 1
screenshot 5-list-after-delete

step="undo delete"
# Nothing has the focus after a press through the accessibility bus: Tab first. Quickly,
# before the notice's time is up.
for ((tab = 0; tab < 6; ++tab)); do
    xdotool key Tab
    sleep 0.3
    [[ $(atspi focused) == "push button: Undo" ]] && break
done
[[ $(atspi focused) == "push button: Undo" ]] || fail "Tab never reached Undo"
xdotool key Return
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "after Undo the keyring holds '$(stored_redacted)'"
pass "Return on Undo put the account back whole, secret included"
wait_for "$step_seconds" focus_is "push button: Delete $account_name" ||
    fail "after Undo the focus is on \"$(atspi focused)\", not the card's bin"
pass "the focus is on the bin of the card put back"
sleep 1
screenshot 6-list-after-undo

step="delete with keypad Enter"
xdotool key KP_Enter
wait_for "$step_seconds" store_holds "[]" ||
    fail "keypad Enter on the bin left '$(stored_redacted)' in the keyring"
pass "keypad Enter on the bin deleted the account"
wait_for "$step_seconds" focus_is "push button: Add account" ||
    fail "after the last card's delete the focus is on \"$(atspi focused)\", not the add button"
pass "the focus went to the add button"

step="Ctrl+Z"
xdotool key ctrl+z
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "after Ctrl+Z the keyring holds '$(stored_redacted)'"
wait_for "$step_seconds" focus_is "push button: Delete $account_name" ||
    fail "after Ctrl+Z the focus is on \"$(atspi focused)\", not the card's bin"
pass "Ctrl+Z put the account back, and the focus on its bin"

step="delete again"
sleep 1 # a press right after the last one is taken for a double-click
# With the keyboard: Tab to the card's delete button (it has the focus already), then Space.
for ((tab = 0; tab < 8; ++tab)); do
    [[ $(atspi focused) == "push button: Delete $account_name" ]] && break
    xdotool key Tab
    sleep 0.3
done
[[ $(atspi focused) == "push button: Delete $account_name" ]] || fail "Tab never reached the delete button"
screenshot 7-delete-button-focused
xdotool key space
wait_for "$step_seconds" store_holds "[]" ||
    fail "the keyring holds '$(stored_redacted)' instead of []"
pass "the keyring holds []"
close_program
store_holds "[]" || fail "closing the window changed the stored list"
pass "closed, [] kept"

# --- 4. The secret in the clear anywhere?
step="no secret in the clear"
secret_upper=${secret_compact^^}
forms=("$secret_compact" "$secret_upper" "$secret_typed" "${secret_typed^^}")
leaks=""
for form in "${forms[@]}"; do
    if found=$(grep -rlaF -- "$form" "$QORU_TEST_HOME" "$artifacts"/*.log 2>/dev/null); then
        leaks+=$found$'\n'
    fi
done
[[ -z $leaks ]] || fail "the secret is readable in: $(sort -u <<<"$leaks" | tr '\n' ' ')"
files=$(find "$QORU_TEST_HOME" -type f | wc -l)
grep -q '^object:text-caret-moved' "$artifacts/atspi-events.log" ||
    fail "no event was heard on the accessibility bus while typing: the check above saw nothing"
pass "not in any of $files files under the temporary HOME, the program's output nor the accessibility events"

echo "artefacts: $artifacts"
