#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_reproducible_deb.sh BUILD_DIR
#
# The Debian package must not depend on where, when or under which umask it was built.
# Makes the package from BUILD_DIR (a configured and built release tree), then copies the
# source to another folder, configures and builds it there under umask 077 with the same
# SOURCE_DATE_EPOCH, makes the package again and compares the two byte for byte. On a
# difference it shows what differs: diffoscope's report when it is installed, else the
# archive members, the files and, for programs, the ELF sections that differ.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "$1")
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
epoch=$(sed -n 's/^QORU_SOURCE_DATE_EPOCH:INTERNAL=//p' "$build/CMakeCache.txt")
if [[ -z $epoch ]]; then
    echo "FAIL: $build was configured without SOURCE_DATE_EPOCH (no git checkout?): set it" >&2
    exit 1
fi
work=$build/reproducible
rm -rf -- "$work"
mkdir -p "$work"

"$here/build_deb.sh" "$build" "$work/first"

# Another folder, with a name of another length, as a checkout elsewhere would be.
copy=$work/elsewhere-checkout/qoru
"$here/copy_checkout.sh" "$source" "$copy"
second=$copy/build/release
echo "second build in $second, umask 077, SOURCE_DATE_EPOCH=$epoch"
(
    umask 077
    export SOURCE_DATE_EPOCH=$epoch
    cd "$copy"
    cmake --preset release -DQORU_BUILD_BENCHMARKS=OFF >"$work/second-configure.log" 2>&1 ||
        { cat "$work/second-configure.log" >&2; exit 1; }
    cmake --build --preset release -j "$(nproc)" >"$work/second-build.log" 2>&1 ||
        { tail -n 40 "$work/second-build.log" >&2; exit 1; }
    "$here/build_deb.sh" "$second" "$work/second"
)

one=$work/first/package.deb
two=$work/second/package.deb
if cmp -s "$one" "$two"; then
    echo "the two packages are identical: $(sha256sum "$one" | cut -d' ' -f1)"
    rm -rf -- "$copy"
    exit 0
fi

echo "FAIL: the packages differ" >&2
"$here/show_difference.sh" "$one" "$two" >&2 || true
exit 1
