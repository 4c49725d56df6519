#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: window_icon_test.sh PROGRAM BUILD_DIR LOGO ARTIFACT_DIR
#
# The icon the desktop shows for the program's window, compared with its logo (LOGO, the
# SVG the package installs) by tests/lib/program_icon.py, run inside scripts/with-keyring
# on a private X server under openbox:
#   1. the program as built, which no icon theme knows: its window's _NET_WM_ICON is the
#      logo it carries;
#   2. the program installed from BUILD_DIR (cmake --install, into a folder of this run,
#      named in XDG_DATA_DIRS as a system's /usr is): the window's icon is the logo, from the
#      hicolor theme, and so is the icon its desktop entry names;
#   3. the same with a theme that draws the program's icon its own way (a square of one
#      colour under its name): the window offers the theme's icon, not the logo;
#   4. natively on Wayland, in mutter: the compositor knows the window by its app ID, and
#      the icon that app ID's desktop entry names in the theme is the logo. (Qt 6.4 sends a
#      Wayland compositor no icon of its own.)
# Screenshots and logs are kept in ARTIFACT_DIR.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/e2e_opening.sh"
open_e2e_test --within 300 --keyring "PROGRAM BUILD_DIR LOGO ARTIFACT_DIR" "$@"
build=$(readlink -f "$2")
logo=$(readlink -f "$3")
# shellcheck source-path=SCRIPTDIR source=../../lib/wayland_session.sh
source "$e2e_lib/wayland_session.sh"
rm -f "$artifacts"/*.png "$artifacts"/*.log
icon_check() { /usr/bin/python3 "$e2e_lib/program_icon.py" "$@"; }
readonly app_id=app.qoru.Authenticator

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# run_program NAME PROGRAM [VARIABLE=VALUE...]: starts it on the X server and waits for its
# window.
run_program() {
    local name=$1 binary=$2
    shift 2
    env "$@" "$binary" >"$artifacts/$name.stdout.log" 2>"$artifacts/$name.stderr.log" &
    app_pid=$!
    wait_for_window "$app_pid" "$step_seconds"
    sleep 1
    import -window root "$artifacts/$name.png" || true
}
# Ends it as the system asks a program to stop, so that the next one is no second copy.
stop_program() {
    kill -TERM "$app_pid"
    wait_for "$step_seconds" program_ended || fail "the program did not end on SIGTERM"
    wait "$app_pid" || fail "the program ended with status $? on SIGTERM"
    app_pid=""
}
# expect_icon WHAT CHECK_ARGS...: program_icon.py agrees, its figures kept in the log.
expect_icon() {
    local what=$1 log=$artifacts/${step// /-}.icon.log
    shift
    icon_check "$@" >"$log" 2>&1 || fail "$what: $(tr '\n' ';' <"$log")"
    pass "$what ($(grep '^sizes:' "$log"))"
}

step=desktop
start_desktop
start_window_manager openbox

# --- 1. As built.
step="as built"
run_program built "$program"
# shellcheck disable=SC2154 # window: set by wait_for_window (desktop_session.sh)
expect_icon "the window's icon is the logo the program carries" x11 "$window" "$logo"
stop_program

# --- 2. Installed: its theme icon.
step=installed
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$artifacts/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$artifacts/install.log")"
installed=$prefix/bin/qoru-authenticator
[[ -x $installed ]] || fail "nothing installed at $installed"
system_data_dirs=${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
installed_data=XDG_DATA_DIRS=$prefix/share:$system_data_dirs
[[ -f $prefix/share/icons/hicolor/48x48/apps/$app_id.png ]] || fail "no $app_id icon in the installed theme"
run_program installed "$installed" "$installed_data"
expect_icon "the window's icon is the logo" x11 "$window" "$logo"
stop_program
XDG_DATA_DIRS=${installed_data#XDG_DATA_DIRS=} expect_icon "the desktop entry's icon is the logo" \
    app-id "$app_id" "$logo"

# --- 3. A theme's own icon for the program comes first.
step="theme icon"
theme=$work/theme/icons/hicolor
mkdir -p "$theme/scalable/apps"
# Qt reads a theme's folders from the first index.theme in its search path: this one.
printf '[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n' \
    >"$theme/index.theme"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#C2185B"/></svg>\n' \
    >"$theme/scalable/apps/$app_id.svg"
run_program themed "$installed" "XDG_DATA_DIRS=$work/theme:$prefix/share:$system_data_dirs"
expect_icon "the window's icon is the theme's" x11 "$window" "$theme/scalable/apps/$app_id.svg"
if icon_check x11 "$window" "$logo" >"$artifacts/themed-against-logo.log" 2>&1; then
    fail "the theme's square passes for the logo: the comparison tells nothing"
fi
pass "and it is not taken for the logo"
stop_program

# --- 4. Natively on Wayland: the app ID's icon.
step=wayland
use_private_runtime_directory
start_mutter wayland-icon 1280x800
env "$installed_data" WAYLAND_DISPLAY=wayland-icon WAYLAND_DEBUG=client "$installed" \
    >"$artifacts/wayland.stdout.log" 2>"$work/wayland-protocol.txt" &
app_pid=$!
app_id_set() { grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$work/wayland-protocol.txt"; }
wait_for "$step_seconds" app_id_set ||
    fail "the window's app ID is not $app_id: $(grep -m1 -o 'set_app_id([^)]*)' "$work/wayland-protocol.txt" || echo none)"
runs_natively_on_wayland "$app_pid" || fail "the program does not run on Qt's Wayland plugin"
pass "natively on Wayland, app ID $app_id"
stop_program
XDG_DATA_DIRS=${installed_data#XDG_DATA_DIRS=} expect_icon \
    "the icon a compositor finds for the app ID is the logo" app-id "$app_id" "$logo"

echo "artefacts: $artifacts"
