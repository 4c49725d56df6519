#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: end_to_end_test.sh INSTALLER STORE_READER ARTIFACT_DIR
#
# The Windows program as a user meets it, under Wine in a fresh prefix on a private X
# server, driven with the keyboard:
#   1. the installer, run silently (/S), puts the program under Program Files, a
#      shortcut in the Start menu and an entry in the installed programs list;
#   2. started from the shortcut, the window shows its title bar, countdown bar, body,
#      footer and add button in their colours;
#   3. an account added through the dialog is kept in %APPDATA%\QORU\QORU
#      Authenticator\secure_store.dat, which STORE_READER (CryptUnprotectData, none of
#      the program's code) decrypts to exactly {"totp_accounts": <the one-account list>};
#      the card shows the code oathtool gives for the secret at that moment;
#   4. closed and started again, the card is back; delete, undo and delete again each
#      leave the stored list as they should;
#   5. a second start brings the first window forward and ends;
#   6. after two sessions that ended with the program open, it still starts;
#   7. the uninstaller, run silently, removes the program, its shortcut and its entry,
#      and leaves secure_store.dat as it was.
# Screenshots of every step are kept in ARTIFACT_DIR and their paths printed.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
if [[ $# -ne 3 ]]; then
    echo "usage: $0 INSTALLER STORE_READER ARTIFACT_DIR" >&2
    exit 2
fi
installer=$(readlink -f "$1")
store_reader=$(readlink -f "$2")
artifacts=$(mkdir -p "$3" && cd "$3" && pwd)
readonly step_seconds=60
# shellcheck source=../../lib/bounded_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/bounded_run.sh"
run_bounded 900 "$@"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine_desktop.sh
source "$here/wine_desktop.sh"

work=$(mktemp -d)
trap 'desktop_stop; rm -rf -- "$work"' EXIT
rm -f "$artifacts"/*.png "$artifacts"/*.log
desktop_start "$work"

# --- 1. Install.
step=install
wine "$installer" /S >"$artifacts/install.log" 2>&1 || fail "the installer ended with status $?"
program_folder=$(unix_path 'C:\Program Files\QORU\QORU Authenticator')
[[ -f $program_folder/qoru-authenticator.exe ]] || fail "no program in $program_folder"
pass "installed in C:\\Program Files\\QORU\\QORU Authenticator"
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QORU Authenticator\QORU Authenticator.lnk'
[[ -f $(unix_path "$shortcut") ]] || fail "no Start-menu shortcut at $shortcut"
pass "Start-menu shortcut"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QORU Authenticator'
registry_value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
[[ $(registry_value DisplayName) == "QORU Authenticator" ]] || fail "installed programs list: DisplayName '$(registry_value DisplayName)'"
[[ $(registry_value Publisher) == QORU ]] || fail "installed programs list: Publisher '$(registry_value Publisher)'"
[[ -n $(registry_value DisplayVersion) ]] || fail "installed programs list: no DisplayVersion"
pass "installed programs list: QORU Authenticator $(registry_value DisplayVersion) by QORU"

store_file=$(unix_path 'C:\users')/$USER/AppData/Roaming/QORU/'QORU Authenticator'/secure_store.dat
[[ ! -e $store_file ]] || fail "a store exists before the first start"
store_content() { [[ -f $store_file ]] && wine "$store_reader" "$(winepath -w "$store_file")" 2>/dev/null; }
# store_holds LIST: the store decrypts to exactly one member, totp_accounts, holding LIST.
store_holds() {
    store_content | python3 -c '
import json, sys
try:
    stored = json.loads(sys.stdin.buffer.read().decode("utf-8"))
except ValueError:
    sys.exit(1)
sys.exit(0 if stored == {"totp_accounts": sys.argv[1]} else 1)' "$1"
}

# --- The program, from its shortcut. Started through a shortcut, a program's exit status
# is not passed on: the test follows its process, found by its window.
run=0
program_pid=""
window=""
start_program() {
    run=$((run + 1))
    (cd "$work" && wine start "$shortcut" >"$artifacts/run$run.stdout.log" 2>"$artifacts/run$run.stderr.log")
    wait_for "$step_seconds" window_shown || fail "no window titled \"QORU Authenticator\" appeared"
    window=$(find_window)
    program_pid=$(xdotool getwindowpid "$window") || fail "the window names no process"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2153 # WIDTH and HEIGHT come from getwindowgeometry --shell
    width=$WIDTH height=$HEIGHT
    # The first frames and the stored list arrive before anything is pressed.
    sleep 3
}
close_program() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
    wait_for "$step_seconds" bash -c "! kill -0 $program_pid 2>/dev/null" ||
        fail "the program did not end after its window was closed"
    program_pid=""
}
shot=""
screenshot() {
    shot=$artifacts/$1.png
    # Wine may unmap and map the window again while it restores or raises it.
    wait_for 10 import -window "$window" "$shot" 2>/dev/null || fail "no screenshot $shot"
    echo "     screenshot: $shot"
}
# expect WHAT X Y HEX: the last screenshot's pixel there has that colour.
expect() { near "$shot" "$2" "$3" "$4" || fail "$1 at ($2,$3) is rgb($(pixel "$shot" "$2" "$3")), not $4"; }

# Where things are in the window: the first card starts under the 48 px title bar, the
# 6 px countdown bar and the list's 12 px top margin; its code is on its second line.
body_colour=E0F2F1
card_colour=FAFAFA
first_card_y=$((48 + 6 + 12 + 8))
dialog_is_open() { import -window "$window" "$work/now.png" && ! near "$work/now.png" 4 $((height / 4)) "$body_colour"; }
first_card_shown() { import -window "$window" "$work/now.png" && near "$work/now.png" 16 "$first_card_y" "$card_colour"; }
# The six digits on the first card, read from the screen.
first_card_code() {
    import -window "$window" "$work/now.png"
    convert "$work/now.png" -crop "$((width - 80))x48+12+$((first_card_y + 28))" -resize 200% \
        -colorspace Gray "$work/code.png"
    tesseract "$work/code.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -d ' \n'
}
# press_until CONDITION: Tab, then Space, until CONDITION holds; a dialog opened on the way
# is closed with Escape. Without an accessibility client under Wine, the outcome tells
# which control had the focus.
press_until() {
    local tries
    for ((tries = 0; tries < 8; ++tries)); do
        xdotool key Tab
        sleep 0.3
        xdotool key space
        if wait_for 3 "$@"; then
            return 0
        fi
        if dialog_is_open; then
            xdotool key Escape
            sleep 1
        fi
    done
    return 1
}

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

# --- 3. Add an account with the keyboard.
step="add account"
secret_compact=$(head -c 10 /dev/urandom | base32 | tr -d '=' | tr '[:upper:]' '[:lower:]')
secret_typed="${secret_compact:0:4} ${secret_compact:4:4} ${secret_compact:8:4} ${secret_compact:12:4}"
account_name='e2e "user"@example.org'
expected_list=$(printf '[{"name":"%s","secret":"%s"}]' 'e2e \"user\"@example.org' "$secret_typed")
press_until dialog_is_open || fail "Tab and Space never opened the add dialog"
# The focus moves to the name field once the dialog has finished opening.
sleep 1
xdotool type --delay 30 "  $account_name "
xdotool key Tab
xdotool type --delay 30 " $secret_typed  "
sleep 0.5
screenshot 2-add-dialog
xdotool key Return
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "secure_store.dat does not hold the one account added"
pass "secure_store.dat decrypts to {\"totp_accounts\": the one account, trimmed}"
wait_for "$step_seconds" first_card_shown || fail "no card shows"
sleep 1
screenshot 3-list-with-account
now=$(date +%s)
shown=$(first_card_code)
codes=""
for t in $((now - 30)) "$now" $((now + 30)); do
    codes+="$(oathtool --totp -b --now "@$t" "$secret_compact") "
done
[[ $shown =~ ^[0-9]{6}$ && " $codes" == *" $shown "* ]] ||
    fail "the card shows '$shown'; oathtool gives ${codes% } around that moment"
pass "the card shows $shown, as oathtool does"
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
press_until store_holds "$expected_list" || fail "Tab and Space never reached Undo"
sleep 1
screenshot 6-list-after-undo
pass "Undo put the account back whole"

step="delete again"
press_until store_holds "[]" || fail "Tab and Space never deleted the account again"
sleep 1
screenshot 7-list-after-second-delete
pass "the stored list is [] again"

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
# The uninstaller copies itself away and runs from there: wait for the folder to go.
wine "$(winepath -w "$program_folder/Uninstall.exe")" /S >"$artifacts/uninstall.log" 2>&1 ||
    fail "the uninstaller ended with status $?"
wait_for "$step_seconds" test ! -e "$program_folder" ||
    fail "the program folder is still there: $(find "$program_folder" | head -n 5 | tr '\n' ' ')"
[[ ! -e $(unix_path "$shortcut") ]] || fail "the Start-menu shortcut is still there"
[[ -z $(registry_value DisplayName) ]] || fail "the installed programs list still names it"
[[ -f $store_file && $(store_content | base64) == "$stored_before" ]] ||
    fail "secure_store.dat did not stay as it was"
pass "program, shortcut and entry gone; secure_store.dat kept as it was"
echo "artefacts: $artifacts"
