#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: install_scopes_test.sh INSTALLER ARTIFACT_DIR
#
# The installer's two scopes, silently, under Wine in a fresh prefix. Wine asks for no
# elevation, so what is checked is where the files, the shortcut and the installed
# programs entry land:
#   /S /ALLUSERS     Program Files, everyone's Start menu and HKLM, nothing of the user's;
#   /S /CURRENTUSER  %LOCALAPPDATA%\Programs, the user's Start menu and HKCU, nothing in HKLM;
# each with the licence and the notices beside the program, and each removed whole by
# its silent uninstaller. A folder given with /D= that holds files of something else is
# refused and left as it was.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 600 2 "INSTALLER ARTIFACT_DIR" "$@"
installer=$(readlink -f "$1")
version=${installer##*/QORU-Authenticator-}
version=${version%-win64.exe}
artifacts=$(mkdir -p "$2" && cd "$2" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
rm -f "$artifacts"/scopes-*.log
desktop_start "$work"

# not_in SCOPE: nothing of an installation in that scope exists.
not_in() {
    use_scope "$1"
    [[ ! -e $program_folder ]] || fail "$program_folder_windows exists"
    [[ ! -e $(unix_path "$shortcut") ]] || fail "$shortcut exists"
    [[ -z $(registry_value DisplayName) ]] || fail "$uninstall_key exists"
}

for scope in all user; do
    switch=/ALLUSERS other=user
    [[ $scope == user ]] && switch=/CURRENTUSER other=all
    step="install $switch"
    wine "$installer" /S "$switch" >"$artifacts/scopes-install-$scope.log" 2>&1 ||
        fail "the installer ended with status $?"
    not_in "$other"
    use_scope "$scope"
    expect_installed "$version"
    [[ $(registry_value UninstallString) == *" $switch" ]] ||
        fail "UninstallString '$(registry_value UninstallString)' does not name the scope"
    for notice in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [[ -s $program_folder/$notice ]] || fail "no $notice beside the program"
    done
    pass "in $program_folder_windows, its shortcut and $uninstall_key; nothing in the other scope"

    step="uninstall $switch"
    uninstall "$scope"
    if [[ $scope == all ]]; then
        [[ ! -e $(unix_path 'C:\Program Files\QORU') ]] || fail "C:\\Program Files\\QORU is left behind"
    fi
    not_in "$scope"
    pass "folder, shortcut and entry gone"
done

step="someone else's folder"
other_folder=$work/prefix/drive_c/Tools
mkdir -p "$other_folder"
echo "not ours" >"$other_folder/notes.txt"
status=0
wine "$installer" /S /CURRENTUSER '/D=C:\Tools' >"$artifacts/scopes-install-elsewhere.log" 2>&1 || status=$?
((status != 0)) || fail "the installer took C:\\Tools, which holds another file"
[[ $(find "$other_folder" -mindepth 1 -printf '%P\n') == notes.txt ]] ||
    fail "C:\\Tools changed: $(find "$other_folder" -mindepth 1 -printf '%P ')"
not_in user
pass "refused with status $status; C:\\Tools as it was"
