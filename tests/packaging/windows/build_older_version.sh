#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: build_older_version.sh SOURCE_DIR BUILD_DIR QT_PREFIX VERSION
#
# Builds the Windows installer of this checkout once more, in BUILD_DIR, as VERSION: an
# older release for the upgrade test to install first. Incremental: a second run only
# rebuilds what changed.
set -euo pipefail
if [[ $# -ne 4 ]]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR QT_PREFIX VERSION" >&2
    exit 2
fi
source_dir=$1 build=$2 qt=$3 version=$4
log=$build.log
cd "$source_dir"
{
    cmake --preset mingw-cross -B "$build" -DQORU_BUILD_TESTS=OFF -DQORU_QT_WINDOWS_PREFIX="$qt" \
        -DQORU_VERSION_FOR_TESTS="$version"
    cmake --build "$build" -j 4
    env -u QORU_AUTHENTICODE_CERT -u QORU_AUTHENTICODE_KEY \
        cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$build/packages"
} >"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "FAIL: the $version build failed (log: $log)" >&2; exit 1; }
echo "ok   $build/packages/QORU-Authenticator-$version-win64.exe"
