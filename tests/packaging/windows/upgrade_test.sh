#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: upgrade_test.sh OLDER_INSTALLER INSTALLER FOLDER.zip STORE_READER ARTIFACT_DIR
#
# An upgrade in place, under Wine in a fresh prefix, as a user meets it:
#   1. the older version, installed silently for the current user, gets an account
#      added with the keyboard, and is left running;
#   2. the newer installer, run silently over it, waits for the program to be closed and
#      changes nothing meanwhile; once the window is closed, it replaces the program (the
#      folder's files are those of FOLDER.zip, with nothing of the older version's left
#      and no half-made folder beside), and the installed programs list holds one entry,
#      of the newer version, in HKCU and none in HKLM;
#   3. the store is as it was, and the program, started from the Start menu, shows the
#      account with the code oathtool gives.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 900 5 "OLDER_INSTALLER INSTALLER FOLDER.zip STORE_READER ARTIFACT_DIR" "$@"
older=$(readlink -f "$1")
installer=$(readlink -f "$2")
zip=$(readlink -f "$3")
store_reader=$(readlink -f "$4")
artifacts=$(mkdir -p "$5/upgrade" && cd "$5/upgrade" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
old_version=$(version_of "$older")
new_version=$(version_of "$installer")
rm -f "$artifacts"/*.png "$artifacts"/*.log
desktop_start "$work"
use_scope user

step="install $old_version"
wine "$older" /S >"$artifacts/install-$old_version.log" 2>&1 || fail "the older installer ended with status $?"
expect_installed "$old_version"
pass "$old_version installed in $program_folder_windows"

step="add an account to $old_version"
start_program
add_account
pass "the account is in the store; the program is left running"

step="install $new_version over the running program"
fingerprint() { (cd "$program_folder" && find . -type f ! -name Uninstall.exe -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
old_files=$(fingerprint)
(wine "$installer" /S >"$artifacts/install-$new_version.log" 2>&1; echo $? >"$work/installer-status") &
installer_job=$!
sleep 8
[[ ! -e $work/installer-status ]] || fail "the installer ended with status $(cat "$work/installer-status") while the program ran"
[[ $(fingerprint) == "$old_files" ]] || fail "the folder changed while the program ran"
[[ $(registry_value DisplayVersion) == "$old_version" ]] || fail "the entry changed while the program ran"
pass "the installer waits, and the folder and the entry are still those of $old_version"
close_program
wait_for "$step_seconds" test -e "$work/installer-status" || fail "the installer did not go on once the program was closed"
wait "$installer_job" || true
[[ $(cat "$work/installer-status") == 0 ]] || fail "the installer ended with status $(cat "$work/installer-status")"
expect_installed "$new_version"
mkdir "$work/new"
unzip -q "$zip" -d "$work/new"
expected_files=$(cd "$work/new"/* && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
[[ $(fingerprint) == "$expected_files" ]] ||
    fail "the folder is not the new version's: $(diff <(echo "$expected_files") <(fingerprint) | head -n 6 | tr '\n' ' ')"
entries=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | tr -d '\r' | grep -c -i 'QORU' || true)
((entries == 1)) || fail "$entries entries for the program in HKCU's installed programs list"
[[ -z $(registry_value DisplayName 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QORU Authenticator') ]] ||
    fail "an entry in HKLM too"
pass "$new_version in place of $old_version: the zip's files exactly, one entry, of $new_version"

step="accounts after the upgrade"
store_holds "$expected_list" || fail "the store does not hold the account added before the upgrade"
start_program
wait_for "$step_seconds" first_card_shown || fail "the account shows no card"
screenshot upgraded
card_shows_code
close_program
pass "the account survived the upgrade"
