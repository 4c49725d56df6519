#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Starts the real program on private X servers under openbox, beside a panel that reserves
# a band of the screen (a dock window with a strut, as a desktop's top bar or task bar),
# and checks that the window, its frame included, lies inside the work area that is left:
#   - 1366x768 under a 32-pixel top bar: 720 pixels and a title bar do not fit the 736
#     left, so the window is exactly as tall as fits, 420 wide, centred across;
#   - 1920x1200 over a 48-pixel task bar: the window keeps its 420 x 720;
#   - 1920x1080 over a 48-pixel task bar at a scale of 1.5 (QT_SCALE_FACTOR): 630 pixels
#     wide and as tall as fits, though Qt rounds the frame to whole logical pixels.
# Each time the window's screenshot must show its title bar, footer and add button, and a
# screenshot of the whole screen is kept in OUTPUT_DIR.
#
#   work_area_test.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$(readlink -f "$1")
out_dir=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)

# A keyring of its own, so that no storage notice covers the footer's neighbourhood.
if [[ -z ${QORU_TEST_HOME:-} ]]; then
  exec "$root/scripts/with-keyring" "$0" "$@"
fi

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok   [$label] $what"
  else
    echo "FAIL [$label] $what" >&2
    failures=$((failures + 1))
  fi
}

# shellcheck source-path=SCRIPTDIR source=../../lib/framed_window.sh
source "$root/tests/lib/framed_window.sh"

# shellcheck disable=SC2317 # called through check
# teal FILE X Y: the pixel is the program's teal (#00695C), within a few steps.
teal() {
  local r g b
  read -r r g b <<<"$(convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:)"
  (((r > 0 ? r : -r) + (g > 105 ? g - 105 : 105 - g) + (b > 92 ? b - 92 : 92 - b) <= 12))
}

# run_case LABEL SCREEN EDGE THICKNESS [SCALE]: the program on SCREEN beside a panel at EDGE,
# at SCALE (1 unless told); sets
# the window's own geometry (x y width height) and its frame (left right top bottom), and
# the work area (area_x area_y area_width area_height).
run_case() {
  label=$1
  local screen=$2 edge=$3 thickness=$4 scale=${5:-1}
  percent=$(bc <<<"$scale * 100 / 1")
  (
    fail() { echo "FAIL [$label] $*" >&2; print_logs "$work" 40; exit 1; }
    # shellcheck source-path=SCRIPTDIR source=../../lib/desktop_session.sh
    source "$root/tests/lib/desktop_session.sh"
    start_desktop "$screen"
    start_window_manager openbox
    local width=${screen%x*} height=${screen#*x} reserved attempt
    [[ $edge == top ]] && reserved="0, $thickness, $width, $((height - thickness))" ||
      reserved="0, 0, $width, $((height - thickness))"
    # shellcheck disable=SC2317 # called through wait_for
    panel_reserved() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $reserved,"; }
    # On a loaded machine openbox has once left a panel's strut out of the work area; a
    # panel mapped again is what a desktop's own panel does after a restart.
    for attempt in 1 2 3; do
      "$root/tests/lib/strut_panel.py" "$edge" "$thickness" >"$work/panel.log" 2>&1 &
      pids+=("$!")
      wait_for 20 panel_reserved && break
      echo "note [$label]: openbox did not reserve the panel (try $attempt):" \
        "$(xprop -root _NET_WORKAREA); panel window: $(xwininfo -root -tree | grep -c '"strut panel"');" \
        "openbox: $(tail -n 3 "$work/openbox.txt")" >&2
      kill "${pids[-1]}" 2>/dev/null || true
      wait "${pids[-1]}" 2>/dev/null || true
      unset 'pids[-1]'
    done
    panel_reserved || fail "openbox did not reserve the panel: $(xprop -root _NET_WORKAREA)"

    QT_SCALE_FACTOR=$scale "$program" >"$work/program.log" 2>&1 &
    pids+=("$!")
    wait_for_window "$!" 60
    # The first frames, and the fit made once openbox framed the window.
    sleep 3
    local geometry
    # shellcheck disable=SC2154 # window is wait_for_window's
    geometry=$(framed_window "$window") || fail "openbox names no frame"
    import -window root "$out_dir/$label.png"
    echo "$geometry ${reserved//,/}" >"$out_dir/$label.geometry"
  ) || return 1
  read -r x y w h left right top bottom area_x area_y area_width area_height \
    <"$out_dir/$label.geometry"
  echo "     screenshot: $out_dir/$label.png (window ${w}x$h at $x,$y; frame $left $right $top $bottom)"
}

# check_inside: the framed window lies inside the work area, and the screenshot shows its
# title bar, footer and add button.
check_inside() {
  local shot=$out_dir/$label.png
  check "frame inside the work area" \
    test $((x - left)) -ge "$area_x" -a $((y - top)) -ge "$area_y" \
    -a $((x + w + right)) -le $((area_x + area_width)) \
    -a $((y + h + bottom)) -le $((area_y + area_height))
  check "title bar shown" teal "$shot" $((x + 8)) $((y + 8))
  check "footer shown" teal "$shot" $((x + 8)) $((y + h - 8))
  # Off the plus sign, inside the round button, which sits 16 px above the footer.
  check "add button shown" teal "$shot" $((x + w - (16 + 28 + 14) * percent / 100)) \
    $((y + h - (50 + 16 + 28 + 14) * percent / 100))
}

run_case small-screen-top-bar 1366x768 top 32 || exit 1
check_inside
check "420 wide" test "$w" -eq 420
check "as tall as fits: $h" test $((top + h + bottom)) -eq "$area_height"
spare=$((area_width - (left + w + right)))
check "centred across" test $((x - left - area_x)) -eq $((spare / 2))

run_case large-screen-task-bar 1920x1200 bottom 48 || exit 1
check_inside
check "420 x 720" test "$w" -eq 420 -a "$h" -eq 720

run_case scaled-1.5-task-bar 1920x1080 bottom 48 1.5 || exit 1
check_inside
check "630 wide" test "$w" -eq 630
# Within the pixels the rounding may cost.
check "as tall as fits: $h" test $((top + h + bottom)) -ge $((area_height - 6))

exit $((failures > 0))
