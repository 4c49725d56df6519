#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: loaded_libraries_test.sh ZIP ARTIFACT_DIR
#
# The portable zip's folder, unpacked as a user would and run under Wine with
# WINEDEBUG=+loaddll until its window has drawn, then closed. Every DLL the program
# loads must come from its own folder or from Windows itself, so that nothing of
# another program's (a Qt elsewhere on PATH, a DLL in the current folder) is taken in;
# and every DLL in the folder must have been loaded, so that the folder holds nothing
# unused. The loader's log is kept in ARTIFACT_DIR.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
if [[ $# -ne 2 ]]; then
    echo "usage: $0 ZIP ARTIFACT_DIR" >&2
    exit 2
fi
zip=$(readlink -f "$1")
artifacts=$(mkdir -p "$2" && cd "$2" && pwd)
# shellcheck source=../../lib/bounded_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/bounded_run.sh"
run_bounded 300 "$@"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine_desktop.sh
source "$here/wine_desktop.sh"

work=$(mktemp -d)
trap 'desktop_stop; rm -rf -- "$work"' EXIT
rm -f "$artifacts"/loaddll*
desktop_start "$work"

step=unpack
mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked" || fail "cannot unpack $zip"
program=$(find "$work/unpacked" -name qoru-authenticator.exe | head -n1)
[[ -n $program ]] || fail "no qoru-authenticator.exe in $zip"
folder=$(dirname "$program")
pass "$(find "$folder" -type f | wc -l) files in $(basename "$folder")"

step=run
log=$artifacts/loaddll.log
# Started from elsewhere, as from a shortcut: the current folder is not the program's.
(cd "$work" && WINEDEBUG=+loaddll wine "$program" >"$artifacts/loaddll-run.stdout.log" 2>"$log") &
runner=$!
wait_for 60 window_shown || fail "no window titled \"QORU Authenticator\" appeared"
window=$(find_window)
# Everything loaded lazily (the SVG plugin for the logo, the style's QML plugins) is in
# by the time the first frames are drawn.
sleep 5
import -window root "$artifacts/loaddll-window.png"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
wait_for 60 bash -c "! kill -0 $runner 2>/dev/null" || fail "the program did not end when its window was closed"
pass "window shown and closed"

step="where DLLs come from"
folder_windows=$(winepath -w "$folder")
# trace:loaddll:build_module Loaded L"C:\\windows\\system32\\kernel32.dll" at ...: builtin
loaded=$(sed -n 's/.*Loaded L"\([^"]*\)" at [0-9A-Fa-f]*: \(builtin\|native\).*/\2 \1/p' "$log" |
    sed 's/\\\\/\\/g' | sort -u)
[[ -n $loaded ]] || fail "the loader's log names no DLL"
outside=$(while read -r kind path; do
    lower=${path,,}
    if [[ $lower == "${folder_windows,,}\\"* ]]; then
        continue
    fi
    # Windows' own DLLs, which Wine provides.
    if [[ $kind == builtin && $lower == "c:\\windows\\"* ]]; then
        continue
    fi
    echo "$kind $path"
done <<<"$loaded")
[[ -z $outside ]] || fail "DLLs from outside the folder and Windows: $outside"
pass "$(grep -c . <<<"$loaded") DLLs, each from the folder or from Windows"

step="nothing unused"
unused=""
while IFS= read -r dll; do
    windows_dll=$(winepath -w "$dll")
    grep -qiF "native $windows_dll" <<<"$loaded" || unused+="${dll#"$folder"/} "
done < <(find "$folder" -type f -iname '*.dll')
[[ -z $unused ]] || fail "in the folder but never loaded: $unused"
pass "every DLL in the folder was loaded"
