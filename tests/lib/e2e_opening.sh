# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# The opening of the end-to-end scripts, which run the real program on a private desktop.
# Source it first, then call
#   open_e2e_test [--within SECONDS] [--keyring] USAGE "$@"
# which
#   - ends with status 2 and "usage: SCRIPT USAGE" unless the script has as many arguments
#     as USAGE has words outside brackets ("[--scale N]" is taken off by the caller);
#   - sets program to the first argument, made absolute, and, where USAGE ends with
#     ARTIFACT_DIR, artifacts to the last one, made if need be;
#   - with --within, runs the whole script again bounded to SECONDS (bounded_run.sh), so
#     that nothing in it can hang;
#   - with --keyring, ends with status 2 unless run inside scripts/with-keyring;
#   - then opens the private desktop (desktop_session.sh: work, pids, start_desktop, ...)
#     and the steps (test_steps.sh: step, fail, pass), and ends the run through its EXIT
#     trap on SIGTERM and SIGINT too.
# It defines app_pid, the program the script started in the background ("" while none
# runs), and a stop_own_processes that ends it on exit; a script that has more to end
# defines its own after calling open_e2e_test.

# shellcheck source=bounded_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/bounded_run.sh"
e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

open_e2e_test() {
    local within="" keyring=""
    while [[ ${1:-} == --* ]]; do
        case $1 in
        --within) within=$2 && shift 2 ;;
        --keyring) keyring=1 && shift ;;
        *) echo "open_e2e_test: unknown option $1" >&2 && exit 2 ;;
        esac
    done
    local usage=$1 word
    shift
    local -a wanted=()
    for word in $usage; do
        [[ $word == *[][]* ]] || wanted+=("$word")
    done
    if [[ $# -ne ${#wanted[@]} ]]; then
        echo "usage: $0 $usage" >&2
        exit 2
    fi
    # shellcheck disable=SC2034 # the caller's
    program=$(readlink -f "$1")
    if [[ ${wanted[-1]} == ARTIFACT_DIR ]]; then
        artifacts=$(mkdir -p "${!#}" && cd "${!#}" && pwd)
    fi
    [[ -z $within ]] || run_bounded "$within" "$@"
    if [[ -n $keyring && (-z ${QORU_TEST_HOME:-} || ! -d ${QORU_TEST_HOME:-}) ]]; then
        echo "$0: run me inside scripts/with-keyring" >&2
        exit 2
    fi
    # shellcheck source-path=SCRIPTDIR source=../lib/desktop_session.sh
    source "$e2e_lib/desktop_session.sh"
    # shellcheck source-path=SCRIPTDIR source=../lib/test_steps.sh
    source "$e2e_lib/test_steps.sh"
    trap 'exit 143' TERM
    trap 'exit 130' INT
}

app_pid=""
# shellcheck disable=SC2317 # run by cleanup
stop_own_processes() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
}
