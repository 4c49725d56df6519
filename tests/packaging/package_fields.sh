# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced by the packaging checks.

# The package names in a control field of DEB (Depends, Recommends...), one a
# line: versions, alternatives' bars and architectures dropped.
package_names() {
    dpkg-deb -f "$1" "$2" | sed -e 's/[,|]/\n/g' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' -e '/^$/d'
}
