# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced by the tests that drive the real program step by step. The caller sets `step`
# before each step. `fail MESSAGE...` names the step; where the caller keeps its
# screenshots and logs in `artifacts` and has a display, it keeps a screenshot of the whole
# screen there; it shows the tail of every log in `artifacts` and in `work` (each that the
# caller sets), and ends the test with status 1. `pass MESSAGE...` says the step went well.
# `screenshot NAME` keeps one of the whole screen as $artifacts/NAME.png and prints its
# path (a step fails without it).
# `wait_for` and `print_logs` come with it.
step=""

fail() {
    echo "FAIL [$step]: $*" >&2
    if [[ -n ${artifacts:-} && -n ${DISPLAY:-} ]] &&
        import -window root "$artifacts/failure.png" 2>/dev/null; then
        echo "     screenshot: $artifacts/failure.png" >&2
    fi
    [[ -z ${artifacts:-} ]] || print_logs "$artifacts" 40
    [[ -z ${work:-} || ${work:-} == "${artifacts:-}" ]] || print_logs "$work" 40
    exit 1
}
pass() { echo "ok   [$step] $*"; }
screenshot() {
    local file=$artifacts/$1.png
    import -window root "$file" || fail "no screenshot $file"
    echo "     screenshot: $file"
}

# shellcheck source=wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
# shellcheck source=print_logs.sh
source "$(dirname "${BASH_SOURCE[0]}")/print_logs.sh"
