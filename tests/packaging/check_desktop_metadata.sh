#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_desktop_metadata.sh OUT_DIR VERSION
#
# What software centres and menus read from the package that build_deb.sh unpacked in
# OUT_DIR/root: the AppStream data passes `appstreamcli validate --no-net --strict`, and
# validate-tree finds the desktop entry its launchable names; desktop-file-validate has
# nothing at all to say about the entry; the AppStream ID, the entry, the icon and the
# Wayland app ID are one name (tests/e2e/wayland_test.sh checks the app ID the window
# gives); and the newest release of the AppStream data, the Debian changelog and the
# manual page all name VERSION, the program's, and the same date.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 OUT_DIR VERSION" >&2
    exit 2
fi
root=$1/root
version=$2
id=app.qoru.Authenticator
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
entry=$root/usr/share/applications/$id.desktop

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
for tool in appstreamcli desktop-file-validate xmllint; do
    command -v "$tool" >/dev/null ||
        fail "$tool is not installed (scripts/debian-packages.txt [test]; scripts/install-deps test)"
done
((failures == 0)) || exit 1
[[ -f $metainfo ]] || fail "no usr/share/metainfo/$id.metainfo.xml"
[[ -f $entry ]] || fail "no usr/share/applications/$id.desktop"
((failures == 0)) || exit 1

# --- Validators ---------------------------------------------------------------
if ! report=$(appstreamcli validate --no-net --strict --explain "$metainfo" 2>&1); then
    fail "appstreamcli validate: $report"
fi
if ! report=$(appstreamcli validate-tree --no-net --strict --explain "$root" 2>&1); then
    fail "appstreamcli validate-tree: $report"
fi
# Hints too: an entry desktop-file-validate has something to say about is not finished.
report=$(desktop-file-validate "$entry" 2>&1)
if [[ $? -ne 0 || -n $report ]]; then
    fail "desktop-file-validate: $report"
fi

# --- One name -----------------------------------------------------------------
xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
[[ $(xpath 'string(/component/id)') == "$id" ]] || fail "the AppStream ID is not $id"
[[ $(xpath 'string(/component/launchable[@type="desktop-id"])') == "$id.desktop" ]] ||
    fail "the launchable does not name $id.desktop"
[[ $(xpath 'string(/component/provides/binary)') == qoru-authenticator ]] ||
    fail "provides/binary is not qoru-authenticator"
[[ $(xpath 'string(/component/project_license)') == GPL-3.0-or-later ]] ||
    fail "project_license is not GPL-3.0-or-later"
[[ -n $(xpath 'string(/component/content_rating/@type)') ]] || fail "no content_rating"
[[ -n $(xpath 'string(/component/screenshots/screenshot/caption)') ]] ||
    fail "the screenshot has no caption"
[[ $(sed -n 's/^Icon=//p' "$entry") == "$id" ]] || fail "the entry's Icon is not $id"
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon $id.svg"

# --- One version --------------------------------------------------------------
release_version=$(xpath 'string(/component/releases/release[1]/@version)')
release_date=$(xpath 'string(/component/releases/release[1]/@date)')
[[ $release_version == "$version" ]] ||
    fail "the newest AppStream release is $release_version, the program is $version"
changelog=$(zcat "$root/usr/share/doc/qoru-authenticator/changelog.gz")
changelog_version=$(dpkg-parsechangelog -l - -S Version <<<"$changelog" 2>&1)
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l - -S Date <<<"$changelog")" +%F 2>&1)
[[ $changelog_version == "$version" ]] ||
    fail "the Debian changelog's newest entry is $changelog_version, the program is $version"
[[ $changelog_date == "$release_date" ]] ||
    fail "the Debian changelog's newest entry is of $changelog_date, AppStream's of $release_date"
man_title=$(zcat "$root/usr/share/man/man1/qoru-authenticator.1.gz" | grep -m1 '^\.TH')
[[ $man_title == *" $release_date \"QORU Authenticator $version\""* ]] ||
    fail "the manual page is not of $version, $release_date: $man_title"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "AppStream data and desktop entry valid, one name ($id), one version ($version)"
