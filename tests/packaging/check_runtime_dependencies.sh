#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_runtime_dependencies.sh OUT_DIR [WITH_KEYRING]
#
# Runs the program from the package that build_deb.sh unpacked in OUT_DIR on a
# private X server, then natively in a Wayland compositor (Weston, drawing into that
# X server), lets it draw its window each time, and lists every shared library it
# has loaded, Qt's plugins and QML modules included. Each must come from a
# package that the package's Depends pull in, directly or through their own
# dependencies: otherwise a fresh machine installs the package and the program
# fails to start, or silently loses a part of its window.
#
# With WITH_KEYRING (scripts/with-keyring) the program runs against a real
# Secret Service, so the libraries it loads for the store are seen too.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 OUT_DIR [WITH_KEYRING]" >&2
    exit 2
fi
out=$(cd "$1" && pwd)
with_keyring=${2:-}

if [[ ${QORU_INSIDE_SESSION:-} != 1 ]]; then
    export QORU_INSIDE_SESSION=1
    if [[ -n $with_keyring && -x $with_keyring ]]; then
        exec "$with_keyring" "$0" "$out"
    fi
    # No keyring: a bus that is not there makes the store fail at once.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
    exec "$0" "$out"
fi

# shellcheck source-path=SCRIPTDIR source=package_fields.sh
source "$(dirname "${BASH_SOURCE[0]}")/package_fields.sh"
deb=$out/package.deb
program=$out/root/usr/bin/qoru-authenticator
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/desktop_session.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wayland_session.sh"
app_pid=""
# shellcheck disable=SC2317 # run by cleanup
stop_own_processes() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
}
fail() {
    echo "$*" >&2
    exit 1
}
start_desktop

# Its own runtime directory, so a copy of the program running elsewhere is not found.
use_private_runtime_directory
# Every shared object mapped into process PID, added to $work/loaded.
add_loaded_libraries() {
    awk '$6 ~ /\.so(\.[0-9]+)*$/ { print $6 }' "/proc/$1/maps" >>"$work/loaded"
}
# run_program NAME READY [VARIABLE=VALUE...]: the packaged program with that environment,
# until READY PID succeeds and its first frames are out; its libraries are then added.
run_program() {
    local name=$1 ready=$2
    shift 2
    env "$@" "$program" >"$work/program-$name.log" 2>&1 &
    app_pid=$!
    if ! wait_for 60 "$ready" "$app_pid"; then
        echo "the packaged program showed no window on $name:" >&2
        grep -E "platforms|Material" "/proc/$app_pid/maps" | awk "{print \$6}" | sort -u >&2 || true
        cat "$work/program-$name.log" >&2
        exit 1
    fi
    # The logo and icons are drawn, and their plugins loaded, once the first frames are out.
    sleep 2
    kill -0 "$app_pid" 2>/dev/null || { echo "the packaged program ended early on $name" >&2; exit 1; }
    add_loaded_libraries "$app_pid"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}
shows_x11_window() { xdotool search --onlyvisible --name '^QORU Authenticator$' >/dev/null 2>&1; }
shows_wayland_window() {
    runs_natively_on_wayland "$1" && grep -q '/Material/libqtquickcontrols2materialstyleplugin' "/proc/$1/maps"
}
run_program x11 shows_x11_window
# On a Wayland desktop Qt's Wayland plugin and its libraries are loaded instead.
start_weston wayland-deps --backend=x11-backend.so --width=800 --height=900
run_program wayland shows_wayland_window WAYLAND_DISPLAY=wayland-deps
sort -u -o "$work/loaded" "$work/loaded"

# Where dpkg may know each library: under its own name, under /lib (with /usr
# merged, packages still list /lib), or under the name its link points to.
xargs readlink -f <"$work/loaded" >"$work/resolved"
paste -d' ' "$work/loaded" "$work/loaded" >"$work/candidates"
sed 's|^/usr/|/|' "$work/loaded" | paste -d' ' - "$work/loaded" >>"$work/candidates"
paste -d' ' "$work/resolved" "$work/loaded" >>"$work/candidates"
# Lines "candidate library"; dpkg answers "package[:arch][, other]: path".
cut -d' ' -f1 "$work/candidates" | sort -u | xargs dpkg-query -S 2>/dev/null |
    sed -n 's/^\([^:,]*\)[^ ]*: \(.*\)$/\2 \1/p' >"$work/owners" || true

package_closure() {
    # shellcheck disable=SC2068 # one package name per word
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances $@ | grep -v '^ ' | sed 's/:.*//' | sort -u
}
depends=$(package_names "$deb" Depends)
# shellcheck disable=SC2086 # one package name per word
package_closure $depends >"$work/allowed"
# Qt's X11 platform plugin opens libXcursor only if it is there, for themed
# cursors, and falls back to the X server's own cursors without it.
package_closure libxcursor1 >>"$work/allowed"

awk -v deb_depends="$(dpkg-deb -f "$deb" Depends)" '
    FILENAME == ARGV[1] { owner[$1] = $2; next }
    FILENAME == ARGV[2] { allowed[$1] = 1; next }
    {
        candidate = $1; library = $2; libraries[library] = 1
        if (!(library in package) && (candidate in owner)) package[library] = owner[candidate]
    }
    END {
        for (library in libraries) {
            if (!(library in package)) {
                print "note: " library " belongs to no package" > "/dev/stderr"
                continue
            }
            checked++
            if (!(package[library] in allowed)) {
                print "FAIL: the program loads " library " from " package[library] \
                    ", which the package does not pull in" > "/dev/stderr"
                failures++
            }
        }
        if (checked == 0) {
            print "FAIL: no loaded library was found in any package" > "/dev/stderr"
            exit 1
        }
        if (failures > 0) {
            print "Depends: " deb_depends > "/dev/stderr"
            exit 1
        }
        print "all " checked " loaded libraries come from packages that Depends pulls in"
    }' "$work/owners" "$work/allowed" "$work/candidates"
