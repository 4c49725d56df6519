#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_lintian.sh OUT_DIR
#
# The package that build_deb.sh left in OUT_DIR passes Debian's package checker under its
# default profile: no error and no warning (informational tags are shown, not faults).
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
deb=$1/package.deb
if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is not installed (Debian's lintian package; scripts/install-deps test)" >&2
    exit 1
fi
# Tests run as root here; lintian only warns about that, and unpacks nothing it runs.
report=$(lintian --allow-root --info "$deb" 2>&1)
status=$?
echo "$report"
if [[ $status -ne 0 ]] || grep -Eq '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian reports errors or warnings (exit status $status)" >&2
    exit 1
fi
echo "lintian: no error or warning"
