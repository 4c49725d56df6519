# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Sourced by bench/app/measure-scroll and measure-scale-cpu, which run inside
# scripts/with-keyring: the builds named on their command line, one private X server, and
# the program started with 200 accounts in the keyring, one copy at a time (a second copy
# would hand its start to the first).
#
#   take_builds NAME [LABEL=]BUILD_DIR...   fills labels (in order) and program[LABEL]
#   start_desktop 1000x1600                  (tests/lib/desktop_session.sh) room for the
#                                            window at scale 2, 840 x 1440
#   seed_accounts BUILD_DIR COUNT            the same made-up accounts for every build
#   start_program LABEL SCALE RULES LOG      sets program_pid and program_window
#   stop_program
#   turned ROUND                             labels, reversed on odd rounds

# shellcheck source=tests/lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/desktop_session.sh"
trap 'exit 143' TERM
trap 'exit 130' INT
labels=()
declare -A program=()
# What desktop_session.sh calls when the desktop or a window does not come.
fail() { echo "$(basename "$0"): $*" >&2; }

take_builds() {
    local name=$1 argument label folder
    shift
    for argument in "$@"; do
        label=${argument%%=*}
        [[ $label == "$argument" ]] && label=$argument
        folder=$(readlink -f "${argument#*=}")
        [[ -x $folder/app/qoru-authenticator ]] ||
            { echo "$name: no $folder/app/qoru-authenticator (build the release preset)" >&2; exit 2; }
        labels+=("$label")
        program[$label]=$folder/app/qoru-authenticator
    done
}

seed_accounts() {
    local seed_tool
    seed_tool=$(readlink -f "$1")/bench/startup/qoru-seed-accounts
    [[ -x $seed_tool ]] || { echo "no $seed_tool (build the release preset)" >&2; exit 2; }
    head -c $(($2 * 10)) /dev/urandom | base32 -w 16 | head -n "$2" |
        awk 'BEGIN { printf "[" }
             { printf "%s{\"name\":\"account%05d@example.org\",\"secret\":\"%s\"}", (NR > 1 ? "," : ""), NR, $0 }
             END { printf "]" }' | "$seed_tool" >/dev/null
}

# The software renderer, forced, so that a build which would choose by itself draws alike.
start_program() {
    local label=$1 scale=$2 rules=$3 log=$4
    QT_SCALE_FACTOR=$scale QT_QUICK_BACKEND=software QT_LOGGING_RULES=$rules \
        "${program[$label]}" >"$log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    wait_for_window "$program_pid" 20 || { cat "$log" >&2; exit 1; }
    program_window=$window
    xdotool windowmove "$program_window" 0 0
}

stop_program() {
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    pids=("${pids[0]}")
}

turned() {
    local i
    if (($1 % 2)); then
        for ((i = ${#labels[@]} - 1; i >= 0; i--)); do echo "${labels[i]}"; done
    else
        printf '%s\n' "${labels[@]}"
    fi
}
