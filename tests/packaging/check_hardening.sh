#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: check_hardening.sh OUT_DIR BUILD_DIR
#
# The program build_deb.sh unpacked into OUT_DIR/root must pass hardening-check:
# a position-independent executable with stack canaries, checked libc calls,
# read-only relocations bound at start, and control-flow protection.
#
# Control-flow protection is marked in a binary only when every object linked
# into it carries the mark, the C library's start-up files included. Where the
# system's start-up files have none (Debian 12), no program can carry it:
# hardening-check is then told to let it pass, and every object file of
# BUILD_DIR must carry the mark instead, so the flag is known to reach all of
# the program's own code.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 OUT_DIR BUILD_DIR" >&2
    exit 2
fi
program=$1/root/usr/bin/qoru-authenticator
build=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ -x $program ]] || {
    echo "FAIL: no $program" >&2
    exit 1
}
has_cf_mark() { readelf -n "$1" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; }

options=()
start_file=$(${CXX:-c++} -print-file-name=Scrt1.o)
if [[ $(uname -m) == x86_64 ]] && ! has_cf_mark "$start_file"; then
    echo "note: $start_file has no control-flow protection mark; checking the objects instead"
    options+=(--nocfprotection)
    objects=0
    while IFS= read -r -d '' object; do
        objects=$((objects + 1))
        has_cf_mark "$object" || fail "no control-flow protection in $object"
    done < <(find "$build/app" "$build/otp" "$build/accounts" -name '*.o' -print0)
    ((objects > 0)) || fail "no object files under $build"
    echo "checked $objects object files for control-flow protection"
fi

if ! hardening-check "${options[@]}" "$program"; then
    fail "hardening-check"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the packaged program is hardened"
