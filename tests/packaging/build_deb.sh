#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: build_deb.sh BUILD_DIR OUT_DIR
#
# Makes the Debian package from the program already built in BUILD_DIR, as
# `cpack -G DEB` would for a release, and unpacks it into OUT_DIR/root the way
# dpkg installs it. The other packaging tests read OUT_DIR/package.deb and
# OUT_DIR/root.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build=$1
out=$2

rm -rf -- "$out"
mkdir -p "$out"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1; then
    echo "cpack failed:" >&2
    cat "$out/cpack.log" >&2
    exit 1
fi
shopt -s nullglob
debs=("$out"/cpack/*.deb)
if [[ ${#debs[@]} -ne 1 ]]; then
    echo "expected one .deb in $out/cpack, found ${#debs[@]}" >&2
    exit 1
fi
mv -- "${debs[0]}" "$out/package.deb"
dpkg-deb -x "$out/package.deb" "$out/root"
echo "built $(dpkg-deb -f "$out/package.deb" Package Version Architecture | tr '\n' ' ')"
