#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_reproducible_windows.sh BUILD_DIR
#
# The Windows program folder, zip and installer must not depend on where or when they were
# built, given the same Qt for Windows. Makes them from BUILD_DIR (a configured and built
# mingw-cross tree), then from a copy of the source in another folder built under umask 077
# with the same SOURCE_DATE_EPOCH and Qt, and compares the three byte for byte, showing
# what differs (tests/packaging/show_difference.sh). Says it was skipped, and passes, where
# BUILD_DIR has no Windows program (no Qt for Windows).
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "$1")
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
source=$(cache_value CMAKE_HOME_DIRECTORY)
epoch=$(cache_value QORU_SOURCE_DATE_EPOCH)
qt=$(cache_value QORU_QT_WINDOWS_PREFIX)
# As cmake/WindowsQt.cmake decides; a CPackConfig.cmake may be left from an earlier Qt.
if [[ -z $qt ]] || ! "$here/../../../scripts/qt-windows-prefix" "$qt" >/dev/null 2>&1; then
    echo "skipped: no Windows program to compare: no complete Qt for Windows in ${qt:-(none)} (scripts/build-qt-windows)"
    exit 0
fi
if [[ -z $epoch ]]; then
    echo "FAIL: $build was configured without SOURCE_DATE_EPOCH (no git checkout?): set it" >&2
    exit 1
fi
# The unsigned files are the reproducible ones: a signing key in the environment stays out.
unset QORU_AUTHENTICODE_CERT QORU_AUTHENTICODE_KEY
work=$build/reproducible
rm -rf -- "$work"
mkdir -p "$work"

# make_artifacts BUILD OUT: the folder (as cmake --install makes it), the zip and the installer.
make_artifacts() {
    local tree=$1 out=$2
    mkdir -p "$out"
    SOURCE_DATE_EPOCH=$epoch cmake --install "$tree" --prefix "$out/folder" >"$out/install.log" 2>&1 ||
        { cat "$out/install.log" >&2; return 1; }
    cpack -G "NSIS;ZIP" --config "$tree/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log" >&2; return 1; }
    mv "$out"/cpack/*.exe "$out/installer.exe"
    mv "$out"/cpack/*.zip "$out/folder.zip"
}

make_artifacts "$build" "$work/first"

copy=$work/elsewhere-checkout/qoru
"$here/../copy_checkout.sh" "$source" "$copy"
second=$copy/build/mingw-cross
echo "second build in $second, umask 077, SOURCE_DATE_EPOCH=$epoch, Qt in $qt"
(
    umask 077
    export SOURCE_DATE_EPOCH=$epoch
    cd "$copy"
    cmake --preset mingw-cross -DQORU_BUILD_TESTS=OFF -DQORU_QT_WINDOWS_PREFIX="$qt" \
        >"$work/second-configure.log" 2>&1 || { cat "$work/second-configure.log" >&2; exit 1; }
    cmake --build --preset mingw-cross -j "$(nproc)" >"$work/second-build.log" 2>&1 ||
        { tail -n 40 "$work/second-build.log" >&2; exit 1; }
    make_artifacts "$second" "$work/second"
)

failed=0
for artifact in folder folder.zip installer.exe; do
    one=$work/first/$artifact
    two=$work/second/$artifact
    if [[ -d $one ]] && diff -r "$one" "$two" >/dev/null; then
        echo "the program folders are identical: $(cd "$one" && find . -type f | wc -l) files"
    elif [[ -f $one ]] && cmp -s "$one" "$two"; then
        echo "$artifact is identical: $(sha256sum "$one" | cut -d' ' -f1)"
    else
        echo "FAIL: the two ${artifact}s differ" >&2
        "$here/../show_difference.sh" "$one" "$two" >&2 || true
        failed=1
    fi
done
((failed == 0)) && rm -rf -- "$copy"
exit "$failed"
