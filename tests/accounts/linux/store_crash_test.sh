#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage (inside scripts/with-keyring): store_crash_test.sh DRIVER [KILLS]
#
# Kills a writer of the account list with SIGKILL at random moments and checks
# after every kill that the stored list is whole: exactly one of the two lists
# the writer alternates between, never missing and never a mix.
set -euo pipefail
driver=$1
kills=${2:-30}

"$driver" write-once

declare -A seen=()
for ((round = 1; round <= kills; ++round)); do
    "$driver" write-forever &
    writer=$!
    # Between 50 and 549 ms: past start-up, at any point of a write.
    sleep "0.$(printf %03d $((50 + RANDOM % 500)))"
    if ! kill -0 "$writer" 2>/dev/null; then
        wait "$writer" || true
        echo "round $round: the writer stopped by itself" >&2
        exit 1
    fi
    kill -KILL "$writer"
    wait "$writer" 2>/dev/null || true

    # KWallet may show its wallet locked for a moment after a client died mid-write: the
    # check is tried again then, 5 s at most. A list that is not whole fails at once.
    for ((tenth = 0; ; ++tenth)); do
        status=0
        found=$("$driver" check) || status=$?
        if [[ $status -ne 3 || $tenth -ge 50 ]]; then
            break
        fi
        sleep 0.1
    done
    if [[ $status -ne 0 ]]; then
        echo "round $round: the stored list is not whole" >&2
        exit 1
    fi
    seen[$found]=1
done

# Both lists were stored at some point, so the kills did land mid-run.
if [[ ${#seen[@]} -ne 2 ]]; then
    echo "only ever found: ${!seen[*]}" >&2
    exit 1
fi
echo "$kills kills, the stored list was whole after every one"
