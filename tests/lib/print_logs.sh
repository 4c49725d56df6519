# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# Sourced by the shell tests. print_logs FOLDER LINES: the last LINES lines of each
# FOLDER/*.log under its name, on standard error, for a failure's message.
print_logs() {
    local log
    for log in "$1"/*.log; do
        [[ -e $log ]] || continue
        echo "--- $(basename "$log")" >&2
        tail -n "$2" "$log" >&2
    done
}
