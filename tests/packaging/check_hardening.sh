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
#
# Checked libc calls show in a binary only where the compiler knows the size of the buffer
# a call writes to; where it never does (the program's remaining memcpy, read, poll … all
# take buffers of run-time size), hardening-check finds "only unprotected functions" though
# the checks are compiled in. hardening-check is then told to let it pass, and every
# compile of the program's own code in BUILD_DIR must have _FORTIFY_SOURCE and optimisation
# on, so the checks are known to be in wherever a size is known.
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

first_check=$(hardening-check "${options[@]}" "$program" 2>&1)
if grep -q 'Fortify Source functions: no, only unprotected functions found' <<<"$first_check"; then
    echo "note: the program has no libc call whose buffer size is known; checking the compiles instead"
    options+=(--nofortify)
    unfortified=$(python3 - "$build/compile_commands.json" <<'PY'
import json, re, sys
commands = json.load(open(sys.argv[1]))
own = [c for c in commands if re.search(r"/(app|otp|accounts)/", c["file"]) and "/.rcc/" not in c["file"]]
bad = [c["file"] for c in own
       if not re.search(r"-D_FORTIFY_SOURCE=[23]\b", c["command"]) or not re.search(r"-O[23s]\b", c["command"])]
print("\n".join(bad) if own else "no compile of the program's own code in " + sys.argv[1])
PY
    )
    [[ -z $unfortified ]] || fail "compiled without _FORTIFY_SOURCE or optimisation: $unfortified"
    echo "checked $(grep -c '"file"' "$build/compile_commands.json") compiles for _FORTIFY_SOURCE"
fi
if ! hardening-check "${options[@]}" "$program"; then
    fail "hardening-check"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the packaged program is hardened"
