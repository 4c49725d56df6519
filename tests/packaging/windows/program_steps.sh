# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# Sourced by the tests that use the installed Windows program, after wine_desktop.sh and
# desktop_start: where the installer puts things in each scope, the installed programs
# entry, the store decrypted by STORE_READER (the caller's $store_reader), and the
# program driven with the keyboard and read off the screen. The caller sets `work`,
# `artifacts` and `step_seconds`, and calls use_scope before the rest.
# shellcheck disable=SC2154 # work, artifacts, step_seconds and store_reader are the caller's

# version_of INSTALLER: the version in an installer's file name.
version_of() {
    local name=${1##*/QORU-Authenticator-}
    echo "${name%-win64.exe}"
}
# use_scope user|all: where an installation for the current user or for everyone goes.
use_scope() {
    if [[ $1 == all ]]; then
        program_folder_windows='C:\Program Files\QORU\QORU Authenticator'
        shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QORU Authenticator.lnk'
        uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QORU Authenticator'
    else
        program_folder_windows="C:\\users\\$USER\\AppData\\Local\\Programs\\QORU Authenticator"
        shortcut="C:\\users\\$USER\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\QORU Authenticator.lnk"
        uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QORU Authenticator'
    fi
    program_folder=$(unix_path "$program_folder_windows")
    # The accounts are the user's, whichever the scope.
    store_file=$(unix_path 'C:\users')/$USER/AppData/Roaming/QORU/'QORU Authenticator'/secure_store.dat
}
# registry_value NAME [KEY]: a value of the installed programs entry (strings and DWORDs).
# Asked again when it seems absent: under load, Wine's reg now and then answers nothing.
registry_value() {
    local tries value=""
    for tries in 1 2 3; do
        value=$(wine reg query "${2:-$uninstall_key}" /v "$1" 2>/dev/null | tr -d '\r' |
            sed -n "s/^ *$1 *REG_\(SZ\|DWORD\) *//p")
        [[ -z $value && $tries -lt 3 ]] || break
        sleep 1
    done
    echo "$value"
}
# expect_installed VERSION: the folder, the shortcut and a complete installed programs
# entry of that version, in the scope last used.
expect_installed() {
    [[ -f $program_folder/qoru-authenticator.exe ]] || fail "no program in $program_folder_windows"
    [[ -f $(unix_path "$shortcut") ]] || fail "no Start-menu shortcut at $shortcut"
    local name
    for name in DisplayName Publisher DisplayVersion DisplayIcon InstallLocation EstimatedSize UninstallString; do
        [[ -n $(registry_value "$name") ]] || fail "installed programs entry $uninstall_key: no $name"
    done
    [[ $(registry_value DisplayName) == "QORU Authenticator" ]] || fail "DisplayName '$(registry_value DisplayName)'"
    [[ $(registry_value Publisher) == QORU ]] || fail "Publisher '$(registry_value Publisher)'"
    [[ $(registry_value DisplayVersion) == "$1" ]] || fail "DisplayVersion '$(registry_value DisplayVersion)', not $1"
    [[ ${program_folder_windows,,} == "$(registry_value InstallLocation | tr '[:upper:]' '[:lower:]')" ]] ||
        fail "InstallLocation '$(registry_value InstallLocation)', not $program_folder_windows"
    [[ ${program_folder_windows,,}\\qoru-authenticator.exe,0 == "$(registry_value DisplayIcon | tr '[:upper:]' '[:lower:]')" ]] ||
        fail "DisplayIcon '$(registry_value DisplayIcon)'"
    local size_kb=$(($(registry_value EstimatedSize)))
    local folder_kb
    folder_kb=$(du -sk "$program_folder" | cut -f1)
    ((size_kb > folder_kb * 9 / 10 && size_kb < folder_kb * 11 / 10)) ||
        fail "EstimatedSize $size_kb KB; the folder takes $folder_kb KB"
    [[ $(registry_value UninstallString) == *'\Uninstall.exe"'* ]] || fail "UninstallString '$(registry_value UninstallString)'"
    [[ ! -e "$program_folder.new" && ! -e "$program_folder.old" ]] || fail "a half-made folder is left beside the program"
}
# windows_status PROGRAM [ARG...]: runs it, waits for it, and prints its exit status as
# Windows gives it: Wine's own passes on only the low 8 bits (1638 would be 102).
windows_status() {
    local program
    program=$(winepath -w "$1")
    shift
    { (cd "$work" && wine cmd /v:on /c "start /wait \"\" \"$program\" $* & echo status !ERRORLEVEL!" 2>/dev/null) ||
        true; } | tr -d '\r' | sed -n 's/^status //p' | tail -n1
}
# uninstall: the uninstaller, silently; it copies itself away and runs from there, so this
# waits for the folder to go.
uninstall() {
    wine "$program_folder_windows\\Uninstall.exe" /S >"$artifacts/uninstall-$1.log" 2>&1 ||
        fail "the uninstaller ended with status $?"
    wait_for "$step_seconds" test ! -e "$program_folder" ||
        fail "the program folder is still there: $(find "$program_folder" | head -n 5 | tr '\n' ' ')"
    [[ ! -e $(unix_path "$shortcut") ]] || fail "the Start-menu shortcut is still there"
    [[ -z $(registry_value DisplayName) ]] || fail "the installed programs list still names it"
}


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
    follow_program
}
# follow_program: waits for the program's window, however it was started, and follows it.
follow_program() {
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

# add_account: an account added through the dialog, with the keyboard; the store then
# holds exactly it ($expected_list) and the card shows the code oathtool gives.
add_account() {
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
    card_shows_code
}
# card_shows_code: the first card shows the code oathtool gives for $secret_compact.
card_shows_code() {
    local now shown codes="" t
    now=$(date +%s)
    shown=$(first_card_code)
    for t in $((now - 30)) "$now" $((now + 30)); do
        codes+="$(oathtool --totp -b --now "@$t" "$secret_compact") "
    done
    [[ $shown =~ ^[0-9]{6}$ && " $codes" == *" $shown "* ]] ||
        fail "the card shows '$shown'; oathtool gives ${codes% } around that moment"
    pass "the card shows $shown, as oathtool does"
}
