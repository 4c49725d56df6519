#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: process_hardening_test.sh PROGRAM
#
# The running program, on a private X server, must write no core dump (its core
# file limit is 0, soft and hard) and must not be dumpable: other processes of
# the same user can then neither attach a debugger to it nor read its memory or
# environment through /proc. The kernel shows the latter by handing the
# process's /proc files to root, so that the same user is refused reading them.
#
# A second start by the same user, which can no longer look the running copy up
# in /proc, must still hand over to it.
#
# Run as root, the program and the reader run as an unprivileged user, since
# root may read anything. A plain process of that user serves as the control:
# its /proc files must be readable, or the check proves nothing.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PROGRAM" >&2
    exit 2
fi
program=$(readlink -f "$1")

# shellcheck source-path=SCRIPTDIR source=../../../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../lib/desktop_session.sh"
chmod 0755 "$work"

fail() {
    echo "FAIL: $*" >&2
    [[ -e $work/program.log ]] && tail -n 20 "$work/program.log" >&2
    exit 1
}

# "${as_user[@]}" COMMAND...: runs COMMAND as the user the program runs as, in this
# process, so that a command started in the background keeps its process id.
if [[ $(id -u) -eq 0 ]]; then
    readonly uid=65534 # nobody
    as_user=(setpriv "--reuid=$uid" "--regid=$uid" --clear-groups)
else
    uid=$(id -u)
    readonly uid
    as_user=(env)
fi

start_desktop

# A home and runtime directory of that user's own; no secure store is needed here.
home=$work/home
mkdir -p "$home/runtime"
chmod 0700 "$home" "$home/runtime"
[[ $(id -u) -eq 0 ]] && chown -R "$uid:$uid" "$home"

run_program=("${as_user[@]}" env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/runtime"
    DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$program")
"${run_program[@]}" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
"${as_user[@]}" sleep 120 &
control_pid=$!
pids+=("$control_pid")

for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^QORU Authenticator$' >/dev/null 2>&1 && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
    sleep 0.2
done
[[ $(awk '/^Uid:/ { print $2 }' "/proc/$program_pid/status") -eq $uid ]] ||
    fail "the program does not run as uid $uid"

read -r soft hard < <(awk '/^Max core file size/ { print $5, $6 }' "/proc/$program_pid/limits")
[[ $soft == 0 && $hard == 0 ]] || fail "core file size limit is $soft (soft), $hard (hard)"
echo "ok   core file size limit 0, soft and hard"

"${as_user[@]}" cat "/proc/$control_pid/environ" >/dev/null 2>&1 ||
    fail "uid $uid cannot read its own plain process's /proc files: the check proves nothing"
if "${as_user[@]}" cat "/proc/$program_pid/environ" >/dev/null 2>&1; then
    fail "uid $uid can read the program's environment through /proc: it is dumpable"
fi
[[ $(stat -c %u "/proc/$program_pid/environ") -eq 0 ]] ||
    fail "the program's /proc files belong to uid $(stat -c %u "/proc/$program_pid/environ"), not root"
echo "ok   not dumpable: its /proc files belong to root, uid $uid may not read them"

status=0
timeout 60 "${run_program[@]}" >"$work/second.log" 2>&1 || status=$?
if [[ $status -ne 0 ]] || ! grep -q 'brought to the front' "$work/second.log"; then
    fail "a second start of uid $uid ended with $status: $(cat "$work/second.log")"
fi
kill -0 "$program_pid" 2>/dev/null || fail "the first copy ended"
echo "ok   a second start of uid $uid handed over to it"
