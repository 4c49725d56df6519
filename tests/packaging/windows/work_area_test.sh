#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: work_area_test.sh INSTALLER ARTIFACT_DIR
#
# The installed Windows program under Wine on a 1920x1080 screen whose bottom 48 pixels a
# task bar reserves (a dock window with a strut under openbox; Wine takes its work area from
# the window manager's), at 100 %, 125 %, 150 % and 200 % (LogPixels 96, 120, 144, 192).
# At each scale the window, frame included, must lie inside the work area and show its
# title bar, footer and add button: at 100 % and 125 % it keeps its 420 x 720 logical
# pixels; at 150 % and 200 % that does not fit with a title bar, and it is 420 wide and
# nearly as tall as the work area. A screenshot of the whole screen at each scale is kept
# in ARTIFACT_DIR.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 600 2 "INSTALLER ARTIFACT_DIR" "$@"
installer=$(readlink -f "$1")
artifacts=$(mkdir -p "$2" && cd "$2" && pwd)
panel_pid=""
# shellcheck source=../../lib/framed_window.sh
source "$here/../../lib/framed_window.sh"
trap '[[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null; desktop_stop; rm -rf -- "$work"' EXIT
rm -f "$artifacts"/work-area-*.png "$artifacts"/work-area-*.log
desktop_start "$work" 1920x1080

step="task bar"
"$here/../../lib/strut_panel.py" bottom 48 >"$artifacts/work-area-panel.log" 2>&1 &
panel_pid=$!
readonly area_height=1032
task_bar_reserved() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, 1920, $area_height,"; }
wait_for 20 task_bar_reserved || fail "openbox did not reserve the task bar: $(xprop -root _NET_WORKAREA)"
pass "work area 1920 x $area_height"

step=install
wine "$installer" /S /ALLUSERS >"$artifacts/work-area-install.log" 2>&1 || fail "the installer ended with status $?"
program=$(unix_path 'C:\Program Files\QORU\QORU Authenticator')/qoru-authenticator.exe
[[ -f $program ]] || fail "no program at $program"

for dpi in 96 120 144 192; do
    percent=$((dpi * 100 / 96))
    step="$percent %"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1 || fail "LogPixels could not be set"
    # Wine's processes read the scale when they start.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    (cd "$work" && exec wine "$program" >"$artifacts/work-area-$percent.stdout.log" \
        2>"$artifacts/work-area-$percent.stderr.log") &
    wait_for "$step_seconds" window_shown || fail "no window titled \"QORU Authenticator\" appeared"
    window=$(find_window)
    # The first frames are drawn, and the window has settled.
    sleep 4
    read -r x y w h left right top bottom <<<"$(framed_window "$window")" ||
        fail "openbox names no frame"
    shot=$artifacts/work-area-$percent.png
    import -window root "$shot"
    echo "     screenshot: $shot (window ${w}x$h at $x,$y; frame $left $right $top $bottom)"

    ((x - left >= 0 && y - top >= 0 && x + w + right <= 1920 && y + h + bottom <= area_height)) ||
        fail "the framed window (${w}x$h at $x,$y) reaches out of the work area"
    pass "the framed window lies inside the work area"
    near "$shot" $((x + 8)) $((y + 8)) 00695C || fail "no title bar at the window's top"
    near "$shot" $((x + 8)) $((y + h - 8)) 00695C || fail "no footer at the window's foot"
    # Off the plus sign, inside the round button, which sits 16 px above the footer.
    scaled() { echo $(($1 * dpi / 96)); }
    near "$shot" $((x + w - $(scaled $((16 + 28 + 14))))) \
        $((y + h - $(scaled $((50 + 16 + 28 + 14))))) 00695C || fail "no add button above the footer"
    pass "title bar, footer and add button shown"
    [[ $w -eq $(scaled 420) ]] || fail "the window is $w pixels wide, not $(scaled 420)"
    if ((dpi <= 120)); then
        [[ $h -eq $(scaled 720) ]] || fail "the window is $h pixels tall, not $(scaled 720)"
        pass "$(scaled 420) x $(scaled 720): 420 x 720 at $percent %"
    else
        # As tall as fits with Windows' own frame, which Wine's window manager draws a
        # little smaller: within a title bar and borders of the whole work area.
        ((top + h + bottom > area_height - $(scaled 48))) ||
            fail "the window is $h pixels tall: far less than the $area_height the work area has"
        pass "$w x $h: as tall as fits at $percent %"
    fi
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
    wait_for "$step_seconds" bash -c '! xdotool search --onlyvisible --name "^QORU Authenticator$" >/dev/null 2>&1' ||
        fail "the window did not close"
done
echo "artefacts: $artifacts"
