#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: wayland_test.sh [--scale N] PROGRAM ARTIFACT_DIR
#
# The program natively on Wayland, run inside scripts/with-keyring (a real, unlocked
# gnome-keyring on a private session bus), in real compositors from Debian, without a
# screen:
#   1. Weston nested in a private X server (its x11 backend, which has a seat: the X
#      server's keyboard and pointer), with output scale N (1 by default). The program,
#      left to choose, runs natively: Qt's Wayland plugin is mapped and no X11 window of its
#      own exists. Its window is drawn; "Add account", pressed through the accessibility
#      bus, opens the dialog; the name and secret are typed on the keyboard, Return moving
#      from one field to the other; the secret field, named "Base32 Secret", shows
#      assistive programs only its mask; Save puts the account in the keyring.
#      A second start ends with status 0 and its message (Weston has no xdg-activation:
#      the first window can only ask for attention); SIGTERM then ends the first copy
#      through its normal exit, status 0, the list kept.
#   2. mutter, headless, which implements xdg-activation. The window's app ID is the name
#      of the program's desktop entry. A second start launched with an activation token
#      hands it over, and the running copy activates its window with that token; one
#      launched without a token still ends with status 0, and the used token is not
#      offered again. What the program says to the compositor is read from its own
#      protocol log (WAYLAND_DEBUG).
#   3. XWayland: Weston with X11 clients served by Xwayland; the program told to use X11
#      (QT_QPA_PLATFORM=xcb, as a user may) draws its window there, with its X11 class
#      qoru-authenticator and no line saying it fell back.
# Screenshots of each step of 1 and 3 are kept in ARTIFACT_DIR and their paths printed.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
# Bounded with all its arguments, --scale too.
run_bounded 480 "$@"
scale=1
if [[ ${1:-} == --scale ]]; then
    scale=$2
    shift 2
fi
open_e2e_test --keyring "[--scale N] PROGRAM ARTIFACT_DIR" "$@"
# shellcheck source-path=SCRIPTDIR source=../lib/wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wayland_session.sh"
rm -f "$artifacts"/*.png "$artifacts"/*.log

screenshot() {
    local file=$artifacts/$1.png
    import -window root "$file" || fail "no screenshot $file"
    echo "     screenshot: $file"
}
# pixels_of HEX: how many pixels of the X server's screen are that colour.
pixels_of() {
    import -window root png:- 2>/dev/null |
        convert - -fuzz 2% -fill black +opaque "$1" -fill white -opaque "$1" \
            -format '%[fx:int(mean*w*h+0.5)]' info:
}
brand_colour='#00695C'
body_colour='#E0F2F1'
# The window's title bar alone is 420 x 48 logical pixels of the brand colour.
window_drawn() { (($(pixels_of "$brand_colour") > 15000 * scale * scale)); }
body_shows() { (($(pixels_of "$body_colour") > 100000 * scale * scale)); }
dialog_is_open() { ! body_shows; }

stored_list() { secret-tool lookup key totp_accounts 2>/dev/null; }
store_holds() { [[ $(stored_list) == "$1" ]]; }

start_accessibility_bus

# The program starts as from a desktop: nothing tells it which window system to use.
unset QT_QPA_PLATFORM XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY
# launch_program NAME [VARIABLE=VALUE...]: the program in the background, its output in
# NAME.stdout.log and NAME.stderr.log; on Wayland there is no X window to wait for.
launch_program() {
    local name=$1
    shift
    env "$@" "$program" >"$artifacts/$name.stdout.log" 2>"$artifacts/$name.stderr.log" &
    app_pid=$!
}
# second_start NAME [VARIABLE=VALUE...]: a second start must end with status 0 and say so.
second_start() {
    local name=$1 status=0
    shift
    timeout "$step_seconds" env "$@" "$program" >"$artifacts/$name.stdout.log" \
        2>"$artifacts/$name.stderr.log" || status=$?
    [[ $status -eq 0 ]] || fail "the second start ended with status $status"
    grep -q 'already running' "$artifacts/$name.stdout.log" ||
        fail "the second start did not say the program runs already"
    kill -0 "$app_pid" 2>/dev/null || fail "the first copy ended"
}

use_private_runtime_directory

# --- 1. Weston nested in the X server.
step="weston: window"
# Weston's size is in logical pixels; its window on the X server is `scale` times larger.
start_desktop "$((1280 * scale))x$((1000 * scale))"
start_weston wayland-qoru --backend=x11-backend.so --width=1200 --height=950 --scale="$scale"
launch_program weston WAYLAND_DISPLAY=wayland-qoru
wait_for "$step_seconds" window_drawn || fail "no window was drawn in Weston"
runs_natively_on_wayland "$app_pid" || fail "the program does not run on Qt's Wayland plugin"
if xdotool search --name '^QORU Authenticator$' >/dev/null 2>&1; then
    fail "the program made a window on the X server instead of in Weston"
fi
[[ ! -s $artifacts/weston.stderr.log ]] || ! grep -q 'instead' "$artifacts/weston.stderr.log" ||
    fail "the program says it fell back: $(cat "$artifacts/weston.stderr.log")"
sleep 2
screenshot 1-weston-window
pass "drawn natively on Wayland, scale $scale"

step="weston: add account"
# Keys reach Weston's window on the X server (the one under the pointer), and from there
# the focused Wayland window; the pointer rests on Weston's background.
xdotool mousemove $((1190 * scale)) $((940 * scale))
atspi press "Add account" || fail "no \"Add account\" button to press"
wait_for "$step_seconds" dialog_is_open || fail "the add button opened no dialog"
wait_for "$step_seconds" focus_is "text: Account Name" ||
    fail "the focus is on \"$(atspi focused)\", not the name field"
secret=$(head -c 10 /dev/urandom | base32 | tr -d '=' | tr '[:upper:]' '[:lower:]')
xdotool type --delay 40 "wayland@example.org"
# Return in the name field moves on to the secret field.
xdotool key Return
xdotool type --delay 40 "$secret"
sleep 0.5
screenshot 2-weston-dialog
focused=$(atspi focused) || fail "nothing has the focus"
[[ $focused == "password text: Base32 Secret" ]] || fail "the focus is on \"$focused\", not the secret field"
exposed=$(atspi exposed-focused) || fail "the secret field can't be read"
mask=$(printf '•%.0s' $(seq ${#secret}))
grep -qxF "text: $mask" <<<"$exposed" ||
    fail "the secret field shows assistive programs more than its mask, or not what was typed"
grep -qiF -- "$secret" <<<"$exposed" && fail "the secret field shows assistive programs the secret"
pass "typed on the keyboard; the secret field shows assistive programs only its mask"
atspi press "Save" || fail "no \"Save\" button to press"
expected_list=$(printf '[{"name":"wayland@example.org","secret":"%s"}]' "$secret")
wait_for "$step_seconds" store_holds "$expected_list" || fail "the keyring does not hold the account"
wait_for "$step_seconds" body_shows || fail "the dialog did not close"
sleep 1
screenshot 3-weston-list
pass "saved to the keyring, the dialog closed"

step="weston: second start"
second_start weston-second WAYLAND_DISPLAY=wayland-qoru XDG_ACTIVATION_TOKEN=no-such-protocol-here
pass "the second start ended with status 0 and its message; the first copy runs on"

step="weston: SIGTERM"
stop_program TERM
store_holds "$expected_list" || fail "ending changed the stored list"
pass "ended through the normal exit, status 0, the list kept"

# --- 2. mutter, with xdg-activation.
step="mutter: app ID"
start_mutter wayland-mutter 1280x800
launch_program mutter WAYLAND_DISPLAY=wayland-mutter WAYLAND_DEBUG=client
has_app_id() { grep -q 'xdg_toplevel@[0-9]*\.set_app_id("app.qoru.Authenticator")' "$artifacts/mutter.stderr.log"; }
wait_for "$step_seconds" has_app_id || fail "the window's app ID is not app.qoru.Authenticator, its desktop entry's name"
runs_natively_on_wayland "$app_pid" || fail "the program does not run on Qt's Wayland plugin"
pass "natively on Wayland, app ID app.qoru.Authenticator"
# The window is shown and its first frame out before the running copy answers.
sleep 3

step="mutter: second start with a token"
token="qoru-test-token-$RANDOM$RANDOM"
second_start mutter-second WAYLAND_DISPLAY=wayland-mutter "XDG_ACTIVATION_TOKEN=$token"
activated_with_token() {
    grep -q "xdg_activation_v1@[0-9]*\.activate(\"$token\", wl_surface@" "$artifacts/mutter.stderr.log"
}
wait_for 10 activated_with_token ||
    fail "the running copy did not activate its window with the second start's token"
pass "the second start's token reached the compositor with the running copy's window"

step="mutter: second start without a token"
second_start mutter-third WAYLAND_DISPLAY=wayland-mutter
sleep 2
activations=$(grep -c 'xdg_activation_v1@[0-9]*\.activate(' "$artifacts/mutter.stderr.log" || true)
[[ $activations -eq 1 ]] || fail "$activations activations: a used token was offered again"
pass "ended with status 0; no used token offered again"
stop_program TERM
# The protocol log holds every key event of the run: it is not kept.
rm -f "$artifacts/mutter.stderr.log"

# --- 3. XWayland.
step="xwayland: window"
# This Weston has no output scale: the window's pixels are counted at scale 1.
scale=1
start_weston wayland-xwayland --backend=x11-backend.so --width=1200 --height=950 --xwayland
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston-wayland-xwayland.log" | tail -n1; }
wait_for 20 test -n "$(xwayland_display)" || true
xdisplay=$(xwayland_display)
[[ -n $xdisplay ]] || fail "Weston's Xwayland did not start"
launch_program xwayland WAYLAND_DISPLAY=wayland-xwayland DISPLAY="$xdisplay" QT_QPA_PLATFORM=xcb
xwayland_window() { DISPLAY=$xdisplay xdotool search --onlyvisible --name '^QORU Authenticator$' >/dev/null 2>&1; }
wait_for "$step_seconds" xwayland_window || fail "no window on Xwayland"
runs_on_x11 "$app_pid" || fail "the program does not run on Qt's X11 plugin"
xwindow=$(DISPLAY=$xdisplay xdotool search --onlyvisible --name '^QORU Authenticator$' | head -n1)
# The X11 class the desktop entry's StartupWMClass names.
[[ $(DISPLAY=$xdisplay xprop -id "$xwindow" WM_CLASS) == *'"qoru-authenticator", "qoru-authenticator"' ]] ||
    fail "the window's X11 class is $(DISPLAY=$xdisplay xprop -id "$xwindow" WM_CLASS)"
wait_for "$step_seconds" window_drawn || fail "the window on Xwayland was not drawn"
! grep -q 'instead' "$artifacts/xwayland.stderr.log" || fail "the program said it fell back"
sleep 2
screenshot 4-xwayland-window
stop_program TERM
pass "drawn through Xwayland as told"

echo "artefacts: $artifacts"
