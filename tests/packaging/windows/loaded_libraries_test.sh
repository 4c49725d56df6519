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
# Drawing in software, it loads no graphics DLL beyond those Qt's own DLLs import.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 300 2 "ZIP ARTIFACT_DIR" "$@"
zip=$(readlink -f "$1")
artifacts=$(mkdir -p "$2" && cd "$2" && pwd)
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

step="graphics"
# Drawing in software, the program makes no Direct3D device and no OpenGL context of its
# own, and imports none of their DLLs. Qt's own DLLs still bring in these, each named here
# so that no other creeps in:
#   d3d11, dxgi: Qt6Gui.dll imports them for its Direct3D 11 renderer, so Windows loads
#     them with it; nothing calls them;
#   d3d9: the Windows platform plugin (qwindows.dll) imports it, and asks Direct3D 9 for
#     the graphics adapter each time it places a top-level window (its QTBUG-50371
#     workaround: GpuDescription::detect in QWindowsWindow::forcedScreenForGLWindow);
#   wined3d, opengl32: under Wine only, where Direct3D is made on OpenGL: d3d9 and d3d11
#     import wined3d, which imports opengl32; the adapter question above makes wined3d
#     open an OpenGL context on the host once, to read the adapter's capabilities.
# Qt's shader compiler (d3dcompiler_47), Direct3D 12, DirectComposition and Vulkan never
# load.
graphics=$(sed -n 's/^[a-z]* .*\\\([^\\]*\)$/\1/p' <<<"$loaded" | tr '[:upper:]' '[:lower:]' |
    grep -E '^(opengl32|d3d9|d3d10.*|d3d11|d3d12|dxgi|wined3d|d3dcompiler.*|dcomp|vulkan-1)\.dll$' |
    sort -u | tr '\n' ' ')
[[ $graphics == "d3d11.dll d3d9.dll dxgi.dll opengl32.dll wined3d.dll " ]] ||
    fail "graphics DLLs loaded: $graphics(expected only those Qt's DLLs and Wine bring in)"
own_imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p' |
    tr '[:upper:]' '[:lower:]' | grep -E '^(opengl32|d3d|dxgi|wined3d|dcomp|vulkan)' || true)
[[ -z $own_imports ]] || fail "the program itself imports $own_imports"
pass "only Qt's own graphics imports: $graphics"
