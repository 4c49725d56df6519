#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: qt_source_archive_test.sh SOURCE_DIR QT_IDENTITY FOLDER.zip
#
# The source of Qt that a release publishes (scripts/qt-source-archive), made from the Qt
# identity of this build: the same to the byte when made twice; holding Debian's qtbase
# source, Qt's qtdeclarative and qtsvg archives and each patch with the SHA-256 the
# identity records, the build script and a SHA256SUMS that checks; and named as the
# folder's THIRD-PARTY-NOTICES.txt says it is published.
set -euo pipefail
if [[ $# -ne 3 ]]; then
    echo "usage: $0 SOURCE_DIR QT_IDENTITY FOLDER.zip" >&2
    exit 2
fi
source_dir=$(readlink -f "$1")
identity=$(readlink -f "$2")
zip=$(readlink -f "$3")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export SOURCE_DATE_EPOCH=1700000000
"$source_dir/scripts/qt-source-archive" "$identity" "$work/one.tar" 2>"$work/one.log" ||
    fail "the archive could not be made: $(tail -n 3 "$work/one.log")"
"$source_dir/scripts/qt-source-archive" "$identity" "$work/two.tar" 2>"$work/two.log" ||
    fail "the archive could not be made again: $(tail -n 3 "$work/two.log")"
cmp -s "$work/one.tar" "$work/two.tar" || fail "made twice, the archives differ"
echo "ok   made twice, the same: $(sha256sum <"$work/one.tar" | cut -d' ' -f1)"

tar -xf "$work/one.tar" -C "$work"
top=$work/qt-6.4.2-source
(cd "$top" && sha256sum --quiet -c SHA256SUMS) || fail "its SHA256SUMS does not check"
ls "$top"/qt6-base_*.dsc "$top"/qt6-base_*.orig.tar.* "$top"/qt6-base_*.debian.tar.* >/dev/null ||
    fail "Debian's qtbase source is not whole"
while read -r kind name value _; do
    case $kind in
        archive | debian-source) file=$top/$name ;;
        patch) file=$top/qt-patches/$name ;;
        *) continue ;;
    esac
    [[ -f $file && $(sha256sum <"$file" | cut -d' ' -f1) == "$value" ]] ||
        fail "$name is missing or is not the file Qt was built from"
done <"$identity"
[[ -x $top/build/build-qt-windows ]] || fail "no build script"
echo "ok   every source and patch the identity names, with its SHA-256, and the build script"

notices=$(unzip -p "$zip" '*/THIRD-PARTY-NOTICES.txt')
version=$(basename "$zip" -win64.zip)
version=${version#QORU-Authenticator-}
grep -qF "QORU-Authenticator-$version-qt-6.4.2-source.tar" <<<"$notices" ||
    fail "THIRD-PARTY-NOTICES.txt does not name QORU-Authenticator-$version-qt-6.4.2-source.tar"
echo "ok   named in THIRD-PARTY-NOTICES.txt as scripts/release publishes it"
