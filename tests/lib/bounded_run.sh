# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced first by a test script that must never hang. `run_bounded SECONDS "$@"` runs
# the script again, with the same arguments, under `timeout`, and goes on only in that
# second run: the whole test then ends after SECONDS, killed 10 s later if it lingers.
run_bounded() {
    local seconds=$1
    shift
    if [[ ${QORU_BOUNDED_SCRIPT:-} != "$0" ]]; then
        export QORU_BOUNDED_SCRIPT=$0
        exec timeout --kill-after=10 "$seconds" "$0" "$@"
    fi
}
