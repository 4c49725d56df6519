# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced by the tests that drive the real program step by step. The caller sets `step`
# before each step and `artifacts` to the folder it keeps screenshots and logs in; `fail`
# names the step, keeps a screenshot of the whole screen and shows the tail of every log
# there, and ends the test.
step=""

# shellcheck disable=SC2154 # artifacts is the caller's
fail() {
    echo "FAIL [$step]: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && import -window root "$artifacts/failure.png" 2>/dev/null; then
        echo "     screenshot: $artifacts/failure.png" >&2
    fi
    for log in "$artifacts"/*.log; do
        [[ -e $log ]] || continue
        echo "--- $(basename "$log")" >&2
        tail -n 40 "$log" >&2
    done
    exit 1
}
pass() { echo "ok   [$step] $*"; }

# shellcheck source=lib/wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/wait_for.sh"
