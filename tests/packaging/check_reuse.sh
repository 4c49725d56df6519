#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_reuse.sh SOURCE_DIR
#
# Every file of the source tree says under which licence and whose copyright it is, in a
# header of its own or in .reuse/dep5, and each licence named has its text in LICENSES/:
# `reuse lint` passes. A source tree that is no git checkout is linted as a copy without
# its build folders, as a checkout would hold it.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 SOURCE_DIR" >&2
    exit 2
fi
source=$1
if ! command -v reuse >/dev/null; then
    echo "FAIL: reuse is not installed (Debian's reuse package; scripts/install-deps test)" >&2
    exit 1
fi
root=$source
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    root=$(mktemp -d)
    trap 'rm -rf -- "$root"' EXIT
    "$(dirname "${BASH_SOURCE[0]}")/copy_checkout.sh" "$source" "$root"
fi
if ! report=$(reuse --root "$root" lint 2>&1); then
    echo "FAIL: reuse lint:" >&2
    echo "$report" >&2
    exit 1
fi
echo "$report" | tail -n 1
