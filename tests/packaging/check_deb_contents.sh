#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_deb_contents.sh OUT_DIR LOGO_SVG
#
# Checks the package that build_deb.sh left in OUT_DIR: the program, its menu
# entry, its icons, its manual page and the files Debian expects beside every
# package are where they are looked for and agree with each other, and the
# control fields name what the program needs to run. check_desktop_metadata.sh
# validates the entry and the AppStream data.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 OUT_DIR LOGO_SVG" >&2
    exit 2
fi
deb=$1/package.deb
root=$1/root
logo=$2
# shellcheck source-path=SCRIPTDIR source=package_fields.sh
source "$(dirname "${BASH_SOURCE[0]}")/package_fields.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- Files ------------------------------------------------------------------
id=app.qoru.Authenticator
program=$root/usr/bin/qoru-authenticator
entry=$root/usr/share/applications/$id.desktop
icon=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
doc=$root/usr/share/doc/qoru-authenticator

[[ -f $program && -x $program ]] || fail "no executable usr/bin/qoru-authenticator"
# HMAC-SHA1 is libgcrypt's, which the Secret Service's client loads anyway: no OpenSSL.
if [[ -f $program ]] && readelf -d "$program" | grep -E 'NEEDED.*lib(crypto|ssl)\.so'; then
    fail "the program links OpenSSL"
fi
[[ -f $entry ]] || fail "no usr/share/applications/$id.desktop"
[[ -f $icon ]] || fail "no usr/share/icons/hicolor/scalable/apps/$id.svg"
if [[ -f $icon ]] && ! cmp -s "$icon" "$logo"; then
    fail "the icon is not the program's logo"
fi

# The pixel sizes, each a PNG of its size, square, with nothing in it that would differ
# between two builds (a date, or text such as the tool's name).
for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [[ ! -f $png ]]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] ||
        fail "the ${size}x${size} icon is $(file -b "$png")"
    chunks=$(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    print(kind.decode("ascii"))
    at += 12 + length
' "$png")
    grep -Eqx 'tIME|tEXt|zTXt|iTXt' <<<"$chunks" &&
        fail "the ${size}x${size} icon holds a date or text: $(tr '\n' ' ' <<<"$chunks")"
done

# The manual page, and the copyright and changelog Debian looks for, compressed with
# neither a name nor a date in the gzip header.
man=$root/usr/share/man/man1/qoru-authenticator.1.gz
[[ -f $man ]] || fail "no usr/share/man/man1/qoru-authenticator.1.gz"
[[ -f $doc/copyright ]] || fail "no usr/share/doc/qoru-authenticator/copyright"
[[ -f $doc/changelog.gz ]] || fail "no usr/share/doc/qoru-authenticator/changelog.gz"
for compressed in "$man" "$doc/changelog.gz"; do
    [[ -f $compressed ]] || continue
    # Bytes 4-7 of a gzip member are its date; bit 3 of byte 3 says a name follows.
    header=$(od -An -tx1 -N8 "$compressed" | tr -d ' \n')
    [[ ${header:8:8} == 00000000 ]] || fail "${compressed#"$root"} records a date"
    ((0x${header:6:2} & 0x08)) && fail "${compressed#"$root"} records a file name"
done

# Installed files belong to root and nobody else may change them.
while read -r mode owner _; do
    [[ $owner == root/root ]] || fail "a file owned by $owner: $mode"
    [[ ${mode:8:1} != w ]] || fail "a file anybody may write: $mode"
done < <(dpkg-deb -c "$deb")

# --- Menu entry -------------------------------------------------------------
entry_value() { sed -n "s/^$1=//p" "$entry" | head -n1; }
if [[ -f $entry ]]; then
    # The X11 window class stays the command's name; the Wayland app ID is $id.
    declare -A expected=(
        [Type]=Application
        [Name]="QORU Authenticator"
        [Exec]=qoru-authenticator
        [Icon]=$id
        [Terminal]=false
        [Categories]="Qt;Utility;"
        [StartupWMClass]=qoru-authenticator
    )
    for key in "${!expected[@]}"; do
        actual=$(entry_value "$key")
        [[ $actual == "${expected[$key]}" ]] ||
            fail "$key=$actual in the menu entry, expected $key=${expected[$key]}"
    done

    # A menu finds the program on PATH and the icon by name in the theme.
    exec_program=$(entry_value Exec | cut -d' ' -f1)
    [[ -x $root/usr/bin/$exec_program ]] || fail "Exec=$exec_program is not in usr/bin"
    icon_name=$(entry_value Icon)
    compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon_name.*" >/dev/null ||
        fail "Icon=$icon_name is not in the hicolor theme"
fi

# --- Control fields ---------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }

[[ $(field Package) == qoru-authenticator ]] || fail "Package is $(field Package)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
    fail "Architecture is $(field Architecture)"
[[ $(field Maintainer) =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[[ -n $(field Description) ]] || fail "no Description"
[[ -n $(field Section) ]] || fail "no Section"

depends=$(package_names "$deb" Depends)
for needed in \
    libc6 libstdc++6 libsecret-1-0 libgcrypt20 \
    libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libqt6quickcontrols2-6 libqt6svg6 \
    qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick \
    qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-templates \
    qml6-module-qtquick-window qt6-wayland libwayland-client0; do
    grep -qx "$needed" <<<"$depends" || fail "Depends does not name $needed"
done
recommends=$(package_names "$deb" Recommends)
for wanted in gnome-keyring fonts-noto-color-emoji; do
    grep -qx "$wanted" <<<"$recommends" || fail "Recommends does not name $wanted"
done
# HMAC-SHA1 comes from libgcrypt, which libsecret loads anyway: OpenSSL is no dependency.
if grep -qx libssl3 <<<"$depends"; then
    fail "Depends names libssl3"
fi
# The keyring is not needed to install the program: it may run on another desktop's store.
if grep -qx gnome-keyring <<<"$depends"; then
    fail "Depends names gnome-keyring"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed; Depends: $(field Depends)" >&2
    exit 1
fi
echo "package contents, menu entry and control fields as expected"
