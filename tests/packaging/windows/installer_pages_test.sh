#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: installer_pages_test.sh OLDER_INSTALLER INSTALLER WINDOW_TEXT STORE_READER ARTIFACT_DIR
#
# The installer's and the uninstaller's pages as a user goes through them, with the
# keyboard, under Wine in a fresh prefix; WINDOW_TEXT reads each page's texts and boxes
# through Windows' own messages, and every page is kept as a screenshot:
#   1. over the older version, installed silently, the newer one says on its first page,
#      and on the page that replaces the folder's, "<older> is installed; it will be
#      replaced by <newer>";
#   2. its finish page shows the program's own artwork and a "Run QORU Authenticator"
#      box, ticked; Finish starts the program (through Explorer), where an account is
#      added;
#   3. the older installer, silently, ends with status 1638 and changes nothing; without
#      /S it says the version installed is newer, asks before going on, and, told No,
#      changes nothing; with /S /ALLOWDOWNGRADE it installs the older version;
#   4. the uninstaller's page says that the accounts stay, encrypted, in
#      %APPDATA%\QORU\QORU Authenticator, and that installing again finds them;
#   5. after the uninstall, nothing is left that was not there before the first install
#      but the accounts' folder and its store, which still holds the account; nor any
#      registry key of the program's.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 900 5 "OLDER_INSTALLER INSTALLER WINDOW_TEXT STORE_READER ARTIFACT_DIR" "$@"
older=$(readlink -f "$1")
installer=$(readlink -f "$2")
window_text=$(readlink -f "$3")
store_reader=$(readlink -f "$4")
artifacts=$(mkdir -p "$5/installer-pages" && cd "$5/installer-pages" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
old_version=$(version_of "$older")
new_version=$(version_of "$installer")
rm -f "$artifacts"/*.png "$artifacts"/*.log "$artifacts"/*.txt
desktop_start "$work"
use_scope user

setup_title="QORU Authenticator Setup"
uninstall_title="QORU Authenticator Uninstall"
# shown TITLE: the texts of the windows so titled, one control a line (window_text.cpp),
# kept in the artefacts as the last page read.
shown() {
    wine "$window_text" "$1" 2>/dev/null | tr -d '\r' >"$work/page.txt" || true
    cp "$work/page.txt" "$artifacts/last-page.txt"
    cat "$work/page.txt"
}
# shows TITLE STATE TEXT: a control of that window shows exactly TEXT, in STATE
# ("checked" or "unchecked" for a box, "-" for anything else).
shows() {
    shown "$1" | STATE=$2 TEXT=$3 awk -F '\t' \
        '$2 == ENVIRON["STATE"] && $3 == ENVIRON["TEXT"] { found = 1 } END { exit !found }'
}
# on_page TITLE TEXT: waits for a page of that window showing TEXT in some control.
on_page() {
    wait_for "$step_seconds" shows "$1" - "$2" ||
        fail "no page shows \"$2\"; the last one read: $(tr '\t\n' ' |' <"$artifacts/last-page.txt")"
}
# page_shot TITLE NAME: a screenshot of that window, as it is now.
page_shot() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1 ?\$" | tail -n1)
    shot=$artifacts/$2.png
    wait_for 10 import -window "$id" "$shot" 2>/dev/null || fail "no screenshot $shot"
    echo "     screenshot: $shot"
}
# press TITLE KEY: the key, in the window so titled that has the focus (a message box
# over its page has it), else in the first.
press() {
    local active
    active=$(xdotool getactivewindow 2>/dev/null || true)
    if [[ -z $active || $(xdotool getwindowname "$active" 2>/dev/null) != "$1"* ]]; then
        active=$(xdotool search --onlyvisible --name "^$1 ?\$" | head -n1)
        xdotool windowactivate --sync "$active" >/dev/null 2>&1 || true
    fi
    xdotool key --clearmodifiers "$2"
}
# run_interactive NAME INSTALLER [ARG...]: started with its pages, in the background;
# `ended NAME` once it has ended, and `status_of NAME` then sets `status` to its status.
declare -A interactive=()
run_interactive() {
    local name=$1
    shift
    wine "$@" >"$artifacts/$name.log" 2>&1 &
    interactive[$name]=$!
}
ended() { ! kill -0 "${interactive[$1]}" 2>/dev/null; }
status_of() {
    status=0
    wait "${interactive[$1]}" || status=$?
}
# Everything of the prefix's drive a program could leave behind, less Windows' own
# folder and the temporary files.
profile_files() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -print |
        grep -v -i -E '/(temp|inetcache)(/|$)' | LC_ALL=C sort)
}
fingerprint() { (cd "$program_folder" && find . -type f ! -name Uninstall.exe -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
profile_files >"$artifacts/files-before.txt"

step="install $old_version"
wine "$older" /S >"$artifacts/install-$old_version.log" 2>&1 || fail "the older installer ended with status $?"
expect_installed "$old_version"
pass "$old_version installed silently in $program_folder_windows"

# --- 1. The upgrade says what it replaces.
step="upgrade to $new_version: first page"
upgrade_text="QORU Authenticator $old_version is installed; it will be replaced by $new_version."
run_interactive upgrade "$installer"
on_page "$setup_title" "Choose Installation Options"
shows "$setup_title" checked "Install for &me only" || fail "the page does not offer the scope of $old_version, the current user's"
shows "$setup_title" - "$upgrade_text" || fail "the first page does not say \"$upgrade_text\""
page_shot "$setup_title" 1-scope-upgrade
pass "\"$upgrade_text\", under \"Install for me only\", which is chosen"

step="upgrade to $new_version: the upgrade's page"
press "$setup_title" Return
on_page "$setup_title" "Upgrade QORU Authenticator"
shows "$setup_title" - "$upgrade_text" || fail "the upgrade's page does not say \"$upgrade_text\""
shows "$setup_title" - "Folder: $program_folder_windows" || fail "the upgrade's page does not name the folder"
shows "$setup_title" - "&Install" || fail "the upgrade's page has no Install button"
page_shot "$setup_title" 2-upgrade
pass "\"$upgrade_text\", with the folder, and the Install button"

# --- 2. The finish page.
step="finish page"
press "$setup_title" Return
on_page "$setup_title" "Completing QORU Authenticator Setup"
shows "$setup_title" checked "Run QORU Authenticator" || fail "no \"Run QORU Authenticator\" box, ticked: $(tr '\t\n' ' |' <"$artifacts/last-page.txt")"
shows "$setup_title" - "QORU Authenticator $new_version has been installed on your computer, in place of $old_version.    Click Finish to close Setup." ||
    fail "the finish page does not say what was replaced"
page_shot "$setup_title" 3-finish
# The artwork (installer-artwork.py): the window's light body, the logo's dark ring and its
# orange key, the dark footer; NSIS's own is blue and grey.
artwork_pixels=$(convert "$shot" -crop 120x314+0+0 +repage -depth 8 txt:- | sed -n 's/.* #\([0-9A-F]\{6\}\).*/\1/p' | sort | uniq -c | sort -rn)
for colour in E0F2F1 00695C FF9800; do
    grep -q " $colour\$" <<<"$artwork_pixels" || fail "the finish page's picture has no pixel of #$colour"
done
near "$shot" 4 4 E0F2F1 || fail "the picture's top is rgb($(pixel "$shot" 4 4)), not the window's body colour"
near "$shot" 4 300 00695C || fail "the picture's bottom is rgb($(pixel "$shot" 4 300)), not the window's footer colour"
pass "the box is ticked; the picture is the program's: its colours and the logo's"

step="Finish, with the box ticked"
press "$setup_title" Return
wait_for "$step_seconds" ended upgrade || fail "the installer did not end on Finish"
status_of upgrade
((status == 0)) || fail "the installer ended with status $status"
expect_installed "$new_version"
follow_program
screenshot 4-started-by-finish
add_account
close_program
pass "the program started on Finish, as the user; it keeps the account added"

# --- 3. A downgrade.
step="silent downgrade to $old_version"
new_files=$(fingerprint)
status=$(windows_status "$older" /S)
[[ $status == 1638 ]] || fail "the older installer, silently, ended with status '$status', not 1638"
[[ $(fingerprint) == "$new_files" ]] || fail "the folder changed"
[[ $(registry_value DisplayVersion) == "$new_version" ]] || fail "the entry now says $(registry_value DisplayVersion)"
pass "status 1638; the folder and the entry still $new_version's"

step="downgrade to $old_version, asked"
downgrade_text="QORU Authenticator $new_version is installed; it will be replaced by $old_version, an older version."
question="QORU Authenticator $new_version is installed, which is newer than this installer's $old_version. Replace it with the older version?"
run_interactive downgrade "$older"
on_page "$setup_title" "Choose Installation Options"
shows "$setup_title" - "$downgrade_text" || fail "the first page does not say \"$downgrade_text\""
page_shot "$setup_title" 5-scope-downgrade
press "$setup_title" Return
on_page "$setup_title" "Install an Older Version"
shows "$setup_title" - "$downgrade_text" || fail "the downgrade's page does not say \"$downgrade_text\""
page_shot "$setup_title" 6-downgrade
press "$setup_title" Return
on_page "$setup_title" "$question"
{ shows "$setup_title" - "&Yes" && shows "$setup_title" - "&No"; } || fail "the question has no Yes and No"
page_shot "$setup_title" 7-downgrade-question
pass "\"$downgrade_text\"; then \"$question\""

step="downgrade refused"
# No is the question's default button.
press "$setup_title" Return
no_question() { ! shows "$setup_title" - "$question"; }
wait_for "$step_seconds" no_question || fail "the question stays"
shows "$setup_title" - "Install an Older Version" || fail "the downgrade's page is gone"
! ended downgrade || { status_of downgrade; fail "the installer ended with status $status"; }
press "$setup_title" Escape
on_page "$setup_title" "Are you sure you want to quit QORU Authenticator Setup?"
press "$setup_title" Return
wait_for "$step_seconds" ended downgrade || fail "the installer did not end when cancelled"
[[ $(fingerprint) == "$new_files" ]] || fail "the folder changed"
[[ $(registry_value DisplayVersion) == "$new_version" ]] || fail "the entry now says $(registry_value DisplayVersion)"
pass "told No, it stays on its page; cancelled, it changed nothing"

step="downgrade allowed"
wine "$older" /S /ALLOWDOWNGRADE >"$artifacts/downgrade-allowed.log" 2>&1 ||
    fail "the older installer, with /ALLOWDOWNGRADE, ended with status $?"
expect_installed "$old_version"
store_holds "$expected_list" || fail "the store does not hold the account any more"
pass "with /S /ALLOWDOWNGRADE, $old_version in place of $new_version; the account kept"

# --- 4. The uninstaller, after the program ended without clearing its lock.
step="a lock left behind"
start_program
wineserver -k
wineserver -w
lock_folder=$(unix_path 'C:\users')/$USER/AppData/Local/qoru-authenticator
compgen -G "$lock_folder/*.lock" >/dev/null || fail "no lock in $lock_folder after a forced end"
pass "the program, ended by force, left $(cd "$lock_folder" && echo *.lock)"

step="uninstaller's page"
run_interactive uninstall "$program_folder_windows\\Uninstall.exe"
accounts_text="QORU Authenticator will be removed from the folder below. Your accounts stay on this computer, encrypted, in %APPDATA%\\QORU\\QORU Authenticator: installing QORU Authenticator again finds them."
on_page "$uninstall_title" "$accounts_text"
page_shot "$uninstall_title" 8-uninstall
pass "\"$accounts_text\""

step="uninstall"
press "$uninstall_title" Return
on_page "$uninstall_title" "Uninstallation Complete"
page_shot "$uninstall_title" 9-uninstalled
press "$uninstall_title" Return
gone() { [[ -z $(xdotool search --onlyvisible --name "^$uninstall_title ?\$" 2>/dev/null) ]]; }
wait_for "$step_seconds" gone || fail "the uninstaller did not close"
wait_for "$step_seconds" test ! -e "$program_folder" || fail "the program folder is still there"
pass "uninstalled"

# --- 5. What is left: the accounts only.
step="left behind"
profile_files >"$artifacts/files-after.txt"
accounts='./users/'$USER'/AppData/Roaming/QORU'
expected=$(printf '%s\n' "$accounts" "$accounts/QORU Authenticator" "$accounts/QORU Authenticator/secure_store.dat")
left=$(LC_ALL=C comm -13 "$artifacts/files-before.txt" "$artifacts/files-after.txt")
[[ $left == "$expected" ]] || fail "left behind, beside the accounts: $(LC_ALL=C comm -13 <(echo "$expected") <(echo "$left") | tr '\n' ' ')"
store_holds "$expected_list" || fail "the store does not hold the account any more"
for key in 'HKCU\Software\QORU' 'HKLM\Software\QORU' "$uninstall_key"; do
    ! wine reg query "$key" >/dev/null 2>&1 || fail "the registry key $key is left"
done
pass "nothing but $accounts/QORU Authenticator/secure_store.dat, which holds the account; no registry key"
echo "artefacts: $artifacts"
