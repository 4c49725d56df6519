#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: store_not_ready_test.sh INSTALLER STORE_READER FILE_HOLDER ARTIFACT_DIR
#
# The installed Windows program, under Wine on a private X server, driven with the
# keyboard, while another program (FILE_HOLDER) holds secure_store.dat open without sharing
# it, as a backup or antivirus program does:
#   1. an account is added and stored; the window closed; the file is then held and the
#      program started again: the stored list cannot be read; a second account is added:
#      its save fails, the add dialog stays open;
#   2. the window closed with Alt+F4 stays open and shows the dialog that names what waits;
#   3. the file let go, the stored list is read and the second account written on top of
#      it without any press (the storage tries again on its own), and the window then
#      closes, as the user had asked;
#   4. the store's folder refuses writing (made immutable beneath Wine, which refuses even
#      the administrator): a third account waits and the notice names the folder (read off
#      the screen); once the folder allows writing, the account is written without a press;
#   5. the session ends (wineboot --end-session, as at a logout) while an account waits
#      (the file held again): the program ends. (Wine ends the session's programs itself
#      once it has told them, so this does not show whether the window would have held
#      the logout up on Windows.)
# Under Wine no accessibility client reads the window: the dialogs are seen on screen
# (screenshots in ARTIFACT_DIR), the store through STORE_READER.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 900 4 \
    "INSTALLER STORE_READER FILE_HOLDER ARTIFACT_DIR" "$@"
installer=$(readlink -f "$1")
store_reader=$(readlink -f "$2")
file_holder=$(readlink -f "$3")
artifacts=$(mkdir -p "$4" && cd "$4" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
rm -f "$artifacts"/*.png "$artifacts"/*.log
desktop_start "$work"
store_folder=""
# The folder made writable again whatever happens, so that the run's files can go.
trap '[[ -z $store_folder ]] || chattr -i "$store_folder"; desktop_stop; rm -rf -- "$work"' EXIT

# hold_store_file: another program holds secure_store.dat open, until $release exists.
release=$work/release
hold_store_file() {
    rm -f "$release"
    wine "$file_holder" "$(winepath -w "$store_file")" "$(winepath -w "$release")" \
        >"$work/holder.txt" 2>&1 &
    holder=$!
    wait_for "$step_seconds" grep -q held "$work/holder.txt" ||
        fail "the holder did not open the store file: $(cat "$work/holder.txt")"
}
# type_account NAME SECRET: into the open add dialog, then Enter (Save); its save must
# fail, so the dialog stays open.
# with_account LIST NAME SECRET: the stored list's JSON text with the account at its end,
# as the program writes it.
with_account() {
    python3 -c '
import json, sys
accounts = json.loads(sys.argv[1])
accounts.append({"name": sys.argv[2], "secret": sys.argv[3]})
print(json.dumps(accounts, separators=(",", ":"), ensure_ascii=False))' "$@"
}

type_account() {
    sleep 1
    xdotool type --delay 30 "$1"
    xdotool key Tab
    xdotool type --delay 30 "$2"
    xdotool key Return
    sleep 3
    dialog_is_open || fail "the add dialog closed although its account was not stored"
}

step=install
use_scope user
wine "$installer" /S >"$artifacts/install.log" 2>&1 || fail "the installer ended with status $?"

step="first account"
start_program
add_account
first_list=$expected_list
close_program

step="file held"
hold_store_file
start_program
screenshot 4-started-while-held
# No card shows while the list cannot be read, so Tab and Space cannot delete one.
first_card_shown && fail "a card shows although the stored list could not be read"
press_until dialog_is_open || fail "Tab and Space never opened the add dialog"
type_account "held e2e" GEZDGNBVGY3TQOJQ
screenshot 5-add-dialog-file-held
pass "the save waits while another program holds the file; the dialog stays"
xdotool key Escape
sleep 1

step="close while waiting"
xdotool key --clearmodifiers alt+F4
sleep 3
kill -0 "$program_pid" 2>/dev/null || fail "the program ended although an account was not stored"
dialog_is_open || fail "closing showed no dialog"
screenshot 6-close-dialog
pass "closing keeps the window and shows the dialog"

step="file let go"
touch "$release"
wait "$holder" || true
both=$(with_account "$first_list" "held e2e" GEZDGNBVGY3TQOJQ)
wait_for "$step_seconds" store_holds "$both" ||
    fail "the account that waited was not written once the file was free"
pass "once the file is free the account is written without a press"
wait_for "$step_seconds" bash -c "! kill -0 $program_pid 2>/dev/null" ||
    fail "the window did not close once nothing waited"
pass "the window closed once nothing waited, as asked"

step="folder refuses writing"
store_folder=$(dirname "$store_file")
chattr +i "$store_folder" || fail "cannot make $store_folder refuse writing"
start_program
wait_for "$step_seconds" first_card_shown || fail "the stored accounts show no card"
# The add button clicked: Tab and Space would pass the cards' delete buttons on the way.
xdotool mousemove --window "$window" $((width - 16 - 28)) $((height - 50 - 16 - 28)) click 1
wait_for "$step_seconds" dialog_is_open || fail "the add button opened no dialog"
type_account "refused e2e" MFRGGZDFMZTWQ2LK
xdotool key Escape
sleep 1
screenshot 7-folder-refuses-writing
# The notice sits above the 50 px footer.
convert "$shot" -crop "${width}x160+0+$((height - 50 - 160))" -resize 200% -colorspace Gray \
    -negate "$work/notice.png"
notice=$(tesseract "$work/notice.png" - --psm 6 2>/dev/null | tr '\n' ' ')
# The folder's path, as far as it stands left of the notice's Dismiss.
[[ $notice == *"the folder C:"*"refuses writing"* && $notice == *'AppData\Roaming\QORU\QORU'* ]] ||
    fail "the notice does not say that the folder refuses writing, naming it: '$notice'"
pass "the notice says that the folder refuses writing and names it"
chattr -i "$store_folder"
with_third=$(with_account "$both" "refused e2e" MFRGGZDFMZTWQ2LK)
wait_for "$step_seconds" store_holds "$with_third" ||
    fail "the account that waited was not written once the folder allowed writing"
pass "once the folder allows writing the account is written without a press"
close_program

step="session ends"
hold_store_file
start_program
press_until dialog_is_open || fail "Tab and Space never opened the add dialog"
type_account "session e2e" ONSWG4TFOQ2DQMBZ
wine wineboot --end-session >"$artifacts/end-session.log" 2>&1 || true
wait_for "$step_seconds" bash -c "! kill -0 $program_pid 2>/dev/null" ||
    fail "the program did not end with the session"
pass "the session's end ends the program although an account waits"
touch "$release"
wait "$holder" || true
