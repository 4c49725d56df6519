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
# Where USAGE ends with ARTIFACT_DIR, what an earlier run left there (*.png, *.log, *.txt,
# *.copies) is removed.
#
# Then the steps the scripts share, each failing the step (fail) when it goes wrong and
# waiting at most $step_seconds (60 unless the script sets it) for anything:
#   start_user_desktop
#               the desktop of a keyboard or screen reader user: an X server, openbox and
#               the accessibility bus (desktop_session.sh);
#   start_program [NAME=VALUE...]
#               the program, with these variables in its environment, in the background
#               (app_pid); both of its streams go to run<N>.log in $artifacts (else
#               $work), N counting the starts (run); waits for its window (window) and
#               activates it;
#   program_runs, close_window (Alt+F4, through the window manager),
#   program_ended_well [WHEN]
#               waits for the program to end by itself and checks its status 0; WHEN
#               ("after ...") goes into the failure's message;
#   close_program
#               close_window, then program_ended_well;
#   stop_program SIGNAL
#               sends it SIGNAL (a logout's TERM), then program_ended_well;
#   open_add_dialog NAME
#               presses "Add account" through the accessibility bus, types NAME into the
#               name field once it has the focus, and Tab to the secret field;
#   stored_list, store_holds TEXT
#               the text the session's Secret Service holds for the program (secret-tool;
#               only while it is unlocked: a lookup in a locked keyring would ask for its
#               password), and whether it is TEXT.
# app_pid is "" while no program runs; a stop_own_processes ends it on exit; a script that
# has more to end defines its own after calling open_e2e_test.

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
        rm -f "$artifacts"/*.png "$artifacts"/*.log "$artifacts"/*.txt "$artifacts"/*.copies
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

start_user_desktop() {
    step=desktop
    start_desktop
    start_window_manager openbox
    start_accessibility_bus
}

run=0
# shellcheck disable=SC2120 # the variables are optional
start_program() {
    run=$((run + 1))
    env "$@" "$program" >"${artifacts:-$work}/run$run.log" 2>&1 &
    app_pid=$!
    wait_for_window "$app_pid" "${step_seconds:-60}"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

program_runs() { [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; }
program_ended() { ! program_runs; }

close_window() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
}

program_ended_well() {
    wait_for "${step_seconds:-60}" program_ended || fail "the program did not end${1:+ $1}"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [[ $status -eq 0 ]] || fail "the program ended with status $status${1:+ $1}"
}

close_program() {
    close_window
    program_ended_well "after its window was closed"
}

stop_program() {
    kill -s "$1" "$app_pid"
    program_ended_well "after SIG$1"
}

focus_is_on_a_password() { [[ $(atspi focused 2>/dev/null) == "password text: "* ]]; }
open_add_dialog() {
    atspi press "Add account" || fail "no \"Add account\" button to press"
    wait_for "${step_seconds:-60}" focus_is "text: Account Name" ||
        fail "the focus is on \"$(atspi focused)\", not the name field"
    xdotool type --delay 30 "$1"
    xdotool key Tab
    wait_for "${step_seconds:-60}" focus_is_on_a_password ||
        fail "the focus is on \"$(atspi focused)\", not the secret field"
}

# The stored list as another program sees it. secret-tool meets KWallet's faulty sessions
# (about one lookup in 100 prints nothing: a refused key, a value it cannot decrypt) and
# does not try again, so it is run again while it fails, a few times.
stored_list() {
    local attempt
    for attempt in 1 2 3 4; do
        secret-tool lookup key totp_accounts 2>/dev/null && return 0
    done
    return 1
}
store_holds() { [[ $(stored_list) == "$1" ]]; }
