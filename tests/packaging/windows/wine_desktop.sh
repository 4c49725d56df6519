# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# Sourced by the Windows program's tests: a desktop of their own for the program under
# Wine. `desktop_start WORK [WxH]` starts an X server on a free display (1280x800 unless
# told), a window manager (so that windows get the focus and close the way a user closes
# them) and a fresh 64-bit Wine prefix in WORK/prefix with its server; `desktop_stop`, for the
# caller's EXIT trap, ends all of it. Steps, `fail` and `wait_for` are those of
# tests/lib/test_steps.sh.

# shellcheck source=../../lib/test_steps.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/test_steps.sh"

desktop_pids=()
desktop_prefix=""

# shellcheck disable=SC2317 # run by the traps
desktop_stop() {
    set +e
    # Only the server desktop_start began: before it, WINEPREFIX is the caller's.
    [[ -n $desktop_prefix ]] && WINEPREFIX=$desktop_prefix wineserver -k >/dev/null 2>&1
    for pid in "${desktop_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

desktop_start() {
    local work=$1 size=${2:-1280x800}
    step=desktop
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    desktop_pids+=("$!")
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
    # openbox stands in for the Windows shell. Wine tells a program the frame Windows would
    # draw around its window (a title bar and borders of a pixel or two), so openbox draws
    # no thicker one: its theme without the resize handle under the window.
    mkdir -p "$work/openbox/themes/Thin"
    cp -r /usr/share/themes/Clearlooks/openbox-3 "$work/openbox/themes/Thin/"
    sed -i 's/^window\.handle\.width:.*/window.handle.width: 0/' \
        "$work/openbox/themes/Thin/openbox-3/themerc"
    sed 's|<name>Clearlooks</name>|<name>Thin</name>|' /etc/xdg/openbox/rc.xml >"$work/openbox/rc.xml"
    XDG_DATA_HOME=$work/openbox openbox --config-file "$work/openbox/rc.xml" \
        >"$work/openbox.log" 2>&1 &
    desktop_pids+=("$!")
    wait_for 10 window_manager_is_up || fail "openbox did not start"

    export WINEPREFIX=$work/prefix WINEARCH=win64
    # No .NET or Gecko installer prompts; Wine's own complaints stay out of the logs.
    export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
    # Windows names outside ASCII need a UTF-8 locale; data protection derives its key
    # from USER.
    [[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8
    export USER=${USER:-$(id -un)}
    desktop_prefix=$WINEPREFIX
    wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make a Wine prefix"
    # From here on the prefix keeps one server until desktop_stop. The one wineboot started
    # (Debian's wineserver runs with -p0) begins to shut down the moment the prefix's last
    # program ends, takes the prefix's services with it and exits 4 s later, whatever
    # runs then: the test's next program (an installer run just after a winepath) waits
    # for it, or, started at the wrong moment, is cut off with status 1.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p >/dev/null 2>&1 </dev/null || fail "the Wine server did not start again"
}

# The Unix path of a Windows path in the prefix.
unix_path() { winepath -u "$1" 2>/dev/null; }

# find_window: the id of the visible window titled "QORU Authenticator", if any.
find_window() { xdotool search --onlyvisible --name '^QORU Authenticator$' 2>/dev/null | head -n1; }
window_shown() { [[ -n $(find_window) ]]; }

# pixel FILE X Y -> "R G B"
pixel() {
    convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
# near FILE X Y HEX: that pixel is the colour, within a few steps per channel.
near() {
    local r g b
    read -r r g b <<<"$(pixel "$1" "$2" "$3")"
    local hex=${4#\#}
    local er=$((16#${hex:0:2})) eg=$((16#${hex:2:2})) eb=$((16#${hex:4:2}))
    (((r > er ? r - er : er - r) + (g > eg ? g - eg : eg - g) + (b > eb ? b - eb : eb - b) <= 12))
}
