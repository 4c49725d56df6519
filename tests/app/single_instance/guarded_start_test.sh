#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: guarded_start_test.sh PROGRAM WITH_KEYRING
#
# The real program, started twice on a private X server against a real keyring.
#
# The two starts may see different runtime directories: one started in the desktop session
# has XDG_RUNTIME_DIR, one started with su, over ssh or from cron has none, or another. The
# second start must hand over to the first all the same (status 0, saying so on standard
# output): the lock is in the program's own folder in the home.
#
# Without XDG_RUNTIME_DIR, Qt falls back to runtime-<user> in the temporary folder, which on
# a shared machine another user may have made first. Whatever that folder is like, the second
# start must never run beside the first: it hands over (status 0, saying so on standard
# output) or refuses (non-zero, saying why on standard error).
#
# When the program's own folder in the home (~/.local/share/qoru-authenticator) is not
# private to the user, the program must not start at all: it says why and ends with a
# failure, showing no window.
#
# Cases that need a folder of another user run only as root.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PROGRAM WITH_KEYRING" >&2
    exit 2
fi
program=$(readlink -f "$1")
if [[ -z ${QORU_TEST_HOME:-} ]]; then
    exec "$2" "$0" "$@"
fi

readonly other_uid=65534 # nobody
user=$(id -un)

# shellcheck source-path=SCRIPTDIR source=../../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/desktop_session.sh"

case_name=""
failures=0
fail() {
    echo "FAIL [$case_name]: $*" >&2
    local log
    for log in "$work"/*.log; do
        [[ -e $log ]] || continue
        echo "--- $(basename "$log")" >&2
        grep -v 'qoru-authenticator: QStandardPaths' "$log" | tail -n 20 >&2 || true
    done
    failures=$((failures + 1))
}

case_name=desktop
start_desktop || exit 1
session_runtime=$XDG_RUNTIME_DIR
unset XDG_RUNTIME_DIR
fallback=$HOME/.local/share/qoru-authenticator

windows() { xdotool search --onlyvisible --name '^QORU Authenticator$' 2>/dev/null | wc -l; }
# Ends the copy still running, if any, and waits for its window to go.
stop_first() {
    if [[ -n ${first_pid:-} ]]; then
        kill "$first_pid" 2>/dev/null || true
        wait "$first_pid" 2>/dev/null || true
        first_pid=""
    fi
}

# A fresh temporary folder (sticky and open to all, as /tmp is) and no folder of ours yet.
fresh_folders() {
    stop_first
    export TMPDIR=$work/tmp
    rm -rf -- "$TMPDIR" "$fallback" "$work"/*.log
    mkdir -m 1777 "$TMPDIR"
}
runtime_standin() { echo "$TMPDIR/runtime-$user"; }

# Starts the first copy and waits for its window; with RUNTIME set, XDG_RUNTIME_DIR is that.
start_first() {
    if [[ -n ${RUNTIME:-} ]]; then
        XDG_RUNTIME_DIR=$RUNTIME "$program" >"$work/first.log" 2>&1 &
    else
        "$program" >"$work/first.log" 2>&1 &
    fi
    first_pid=$!
    pids+=("$first_pid")
    local _
    for _ in $(seq 300); do
        [[ $(windows) -ge 1 ]] && return 0
        kill -0 "$first_pid" 2>/dev/null || break
        sleep 0.2
    done
    fail "the first copy showed no window"
    return 1
}

# The second start hands over or refuses; either way one copy and one window remain. With
# RUNTIME set, it runs with that XDG_RUNTIME_DIR; with HAND_OVER set, it must hand over.
expect_second_not_alongside() {
    local status=0 failures_before=$failures
    if [[ -n ${RUNTIME:-} ]]; then
        XDG_RUNTIME_DIR=$RUNTIME timeout 60 "$program" >"$work/second.log" \
            2>"$work/second.err.log" || status=$?
    else
        timeout 60 "$program" >"$work/second.log" 2>"$work/second.err.log" || status=$?
    fi
    if [[ -n ${HAND_OVER:-} && $status -ne 0 && $status -ne 124 ]]; then
        fail "the second start ended with $status instead of handing over"
    fi
    if [[ $status -eq 0 ]]; then
        grep -q 'brought to the front' "$work/second.log" ||
            fail "the second start ended with 0 without saying it handed over"
    elif [[ $status -eq 124 ]]; then
        fail "the second start ran alongside the first"
    else
        grep -v 'qoru-authenticator: QStandardPaths' "$work/second.err.log" |
            grep -q 'qoru-authenticator:' ||
            fail "the second start ended with $status without saying why"
    fi
    kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended"
    local count
    count=$(windows)
    [[ $count -eq 1 ]] || fail "$count windows after the second start"
    ((failures > failures_before)) ||
        echo "ok   [$case_name] second start ended with $status: $(cat "$work/second.log" "$work/second.err.log" | grep -v 'qoru-authenticator: QStandardPaths' | head -n1)"
}

# The program refuses to start: a failure status, a reason naming the folder, no window of
# its own. Qt draws off screen here, so that the refusal, which would otherwise wait in a
# window for the user (tests/e2e/refused_start_test.sh), ends at once.
expect_refused() {
    local status=0 failures_before=$failures
    QT_QPA_PLATFORM=offscreen timeout 60 "$program" >"$work/refused.log" 2>&1 || status=$?
    [[ $status -ne 0 && $status -ne 124 ]] || fail "the program started (status $status)"
    grep -qF "$fallback" "$work/refused.log" || fail "the message does not name $fallback"
    grep -q 'not starting' "$work/refused.log" || fail "the message does not say it is not starting"
    [[ $(windows) -eq 0 ]] || fail "a window showed"
    ((failures > failures_before)) ||
        echo "ok   [$case_name] refused with $status: $(grep -v 'qoru-authenticator: QStandardPaths' "$work/refused.log" | head -n1)"
}

# --- Starts that see different runtime directories hand over to each other.
other_runtime=$work/other-runtime
mkdir -m 0700 "$other_runtime"
# first start's XDG_RUNTIME_DIR, second start's ("" for none)
runtime_cases=(
    "$session_runtime|"
    "|$session_runtime"
    "$session_runtime|$other_runtime"
)
for runtime_case in "${runtime_cases[@]}"; do
    first_runtime=${runtime_case%%|*}
    second_runtime=${runtime_case#*|}
    case_name="first XDG_RUNTIME_DIR=${first_runtime:-(none)}, second ${second_runtime:-(none)}"
    fresh_folders
    RUNTIME=$first_runtime start_first &&
        RUNTIME=$second_runtime HAND_OVER=1 expect_second_not_alongside
done

# --- Whatever the temporary folder holds, the second start never runs beside the first.
case_name="no XDG_RUNTIME_DIR"
fresh_folders
start_first && HAND_OVER=1 expect_second_not_alongside

case_name="runtime-$user open to all"
fresh_folders
mkdir "$(runtime_standin)" && chmod 0777 "$(runtime_standin)"
start_first && expect_second_not_alongside

case_name="runtime-$user is a file"
fresh_folders
touch "$(runtime_standin)"
start_first && expect_second_not_alongside
[[ -d $fallback ]] || fail "the lock was not taken in $fallback"

if [[ $(id -u) -eq 0 ]]; then
    case_name="runtime-$user made by another user"
    fresh_folders
    mkdir -m 0700 "$(runtime_standin)" && chown "$other_uid:$other_uid" "$(runtime_standin)"
    start_first && expect_second_not_alongside
    [[ -d $fallback ]] || fail "the lock was not taken in $fallback"
fi
stop_first

# --- No private folder in the home: the program does not start.
private_elsewhere=$work/elsewhere
mkdir -m 0700 "$private_elsewhere"
refused_cases=("symlink" "other-writable")
[[ $(id -u) -eq 0 ]] && refused_cases+=("writable by another group" "another user's")
for refused in "${refused_cases[@]}"; do
    case_name="$fallback $refused"
    fresh_folders
    mkdir -p "$(dirname "$fallback")"
    case $refused in
    symlink) ln -s "$private_elsewhere" "$fallback" ;;
    "writable by another group") mkdir -m 0770 "$fallback" && chgrp 54321 "$fallback" ;;
    other-writable) mkdir -m 0707 "$fallback" ;;
    "another user's") mkdir -m 0700 "$fallback" && chown "$other_uid:$other_uid" "$fallback" ;;
    esac
    # A private runtime directory is no way out.
    XDG_RUNTIME_DIR=$session_runtime expect_refused
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "no start ran beside another, and no start ran unguarded"
