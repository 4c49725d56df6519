#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: end_to_end_test.sh INSTALLER STORE_READER ARTIFACT_DIR
#
# The Windows program as a user meets it, under Wine in a fresh prefix on a private X
# server, driven with the keyboard:
#   1. the installer, run silently (/S), installs for the current user: the program
#      under %LOCALAPPDATA%\Programs, a shortcut in the user's Start menu and a
#      complete entry in the user's installed programs list;
#   2. started from the shortcut, the window shows its title bar, countdown bar, body,
#      footer and add button in their colours, and offers the program's icon, the logo:
#      the icon Wine gives its X11 window (_NET_WM_ICON), from the window class's icon;
#   3. an account added through the dialog is kept in %APPDATA%\QORU\QORU
#      Authenticator\secure_store.dat, which STORE_READER (CryptUnprotectData, none of
#      the program's code) decrypts to exactly {"totp_accounts": <the one-account list>};
#      the card shows the code oathtool gives for the secret at that moment;
#   4. closed and started again, the card is back; delete (Space), undo (Return) and
#      delete again (keypad Enter) each leave the stored list as they should;
#   5. a second start brings the first window forward and ends;
#   6. after two sessions that ended with the program open, it still starts;
#   7. the uninstaller, run silently, removes the program, its shortcut and its entry,
#      and leaves secure_store.dat as it was.
# Screenshots of every step are kept in ARTIFACT_DIR and their paths printed.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 900 3 "INSTALLER STORE_READER ARTIFACT_DIR" "$@"
installer=$(readlink -f "$1")
version=${installer##*/QORU-Authenticator-}
version=${version%-win64.exe}
store_reader=$(readlink -f "$2")
artifacts=$(mkdir -p "$3" && cd "$3" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
rm -f "$artifacts"/*.png "$artifacts"/*.log
desktop_start "$work"

# --- 1. Install, silently and so for the current user.
step=install
use_scope user
wine "$installer" /S >"$artifacts/install.log" 2>&1 || fail "the installer ended with status $?"
expect_installed "$version"
pass "installed in $program_folder_windows, with a Start-menu shortcut and an entry in HKCU's installed programs list"
[[ ! -e $store_file ]] || fail "a store exists before the first start"

# --- 2. First start.
step="first start"
start_program
screenshot 1-first-start
expect "title bar" 8 8 "#00695C"
# The countdown bar is never empty, so its left end is always filled.
read -r r g b <<<"$(pixel "$shot" 3 53)"
((r > 180 && r - g > 40 && g - b > 40)) || fail "countdown bar at (3,53) is rgb($r $g $b), not orange"
expect "body" 8 $((height / 4)) "#$body_colour"
expect "footer" 8 $((height - 8)) "#00695C"
# Off the plus sign, inside the round button, which sits 16 px above the footer.
expect "add button" $((width - 16 - 28 - 14)) $((height - 50 - 16 - 28 - 14)) "#00695C"
pass "title bar, countdown bar, body, footer and add button in their colours"
# The icon the title bar, the task bar and Alt+Tab show: Wine hands the window's icons, large
# and small, to its X11 window.
"$here/../../lib/program_icon.py" x11 "$window" "$here/../../../assets/qoru_logo.svg" \
    >"$artifacts/window-icon.log" 2>&1 ||
    fail "the window's icon is not the logo: $(tr -d '\r' <"$artifacts/window-icon.log" | tr '\n' ';')"
pass "the window's icon is the logo ($(grep '^sizes:' "$artifacts/window-icon.log"))"

# --- 3. Add an account with the keyboard.
step="add account"
add_account
close_program
store_holds "$expected_list" || fail "closing the window changed the stored list"
pass "closed, list unchanged"

# --- 4. Start again, delete, undo, delete.
step="second start"
start_program
wait_for "$step_seconds" first_card_shown || fail "the stored account shows no card"
screenshot 4-list-after-restart
store_holds "$expected_list" || fail "starting again changed the stored list"
pass "the card is back, the stored list unchanged"

step="delete"
press_until store_holds "[]" || fail "Tab and Space never deleted the account"
sleep 1
screenshot 5-list-after-delete
pass "the stored list is []"

step="undo"
press_key=Return press_until store_holds "$expected_list" || fail "Tab and Return never reached Undo"
sleep 1
screenshot 6-list-after-undo
pass "Return on Undo put the account back whole"

step="delete again"
press_key=KP_Enter press_until store_holds "[]" || fail "Tab and keypad Enter never deleted the account again"
sleep 1
screenshot 7-list-after-second-delete
pass "keypad Enter on the bin: the stored list is [] again"

# --- 5. A second start while the first runs; started from the program's own file, so that
# its exit status shows.
step="start while running"
xdotool windowminimize --sync "$window" >/dev/null 2>&1 || true
(cd "$work" && wine start /wait "$(winepath -w "$program_folder/qoru-authenticator.exe")" \
    >"$artifacts/second.stdout.log" 2>"$artifacts/second.stderr.log") &
second=$!
wait_for "$step_seconds" bash -c "! kill -0 $second 2>/dev/null" || fail "the second start did not end"
status=0
wait "$second" || status=$?
[[ $status -eq 0 ]] || fail "the second start ended with status $status"
first_window_shown() { [[ $(find_window) == "$window" ]]; }
first_window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
wait_for 10 first_window_shown || fail "the first window did not come back"
wait_for 10 first_window_active ||
    fail "the first window is shown but does not have the focus"
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended"
title_bar_drawn() { import -window "$window" "$work/now.png" 2>/dev/null && near "$work/now.png" 8 8 "#00695C"; }
wait_for 10 title_bar_drawn || fail "the first window is in front but not drawn again"
screenshot 8-brought-forward
pass "the second start ended at once with status 0; the first window is in front"

# --- 6. Ended by force, as when the session ends with the program open: Wine's processes
# are killed, and a new session's processes get the same IDs again. The lock left behind
# names this program and an ID that is alive again: the new copy's own, when the program
# is started the same way in each session, as at every login.
step="start after a forced end"
# The process ID in the single-instance lock (its first line).
wine_process_id() {
    find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/qoru-authenticator/*.lock' \
        -exec head -n1 {} \; 2>/dev/null | head -n1
}
# Started from its own file, as from the portable zip.
ids=()
for session in 1 2; do
    wineserver -k
    wineserver -w
    wineserver -p
    (cd "$work" && exec wine "$program_folder/qoru-authenticator.exe" \
        >"$artifacts/session$session.stdout.log" 2>"$artifacts/session$session.stderr.log") &
    wait_for "$step_seconds" window_shown ||
        fail "session $session: no window; the program said: $(tr -d '\r' <"$artifacts/session$session.stderr.log" | grep qoru)"
    window=$(find_window)
    program_pid=$(xdotool getwindowpid "$window") || fail "the window names no process"
    ids+=("$(wine_process_id)")
done
sleep 3
screenshot 9-after-forced-end
wait_for "$step_seconds" store_holds "[]" || fail "the stored list changed"
pass "the program starts again and the stored list is unchanged (Windows process IDs: ${ids[*]})"
close_program

# --- 7. Uninstall.
step=uninstall
stored_before=$(store_content | base64)
uninstall user
[[ -f $store_file && $(store_content | base64) == "$stored_before" ]] ||
    fail "secure_store.dat did not stay as it was"
pass "program, shortcut and entry gone; secure_store.dat kept as it was"
echo "artefacts: $artifacts"
