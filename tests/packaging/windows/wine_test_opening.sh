# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# The opening every test of the Windows program under Wine shares. Sourced first thing:
#   source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" SECONDS COUNT USAGE "$@"
# it checks that the script got COUNT arguments (else prints "usage: SCRIPT USAGE" and
# exits 2), runs the whole script again bounded to SECONDS (tests/lib/bounded_run.sh),
# loads the Wine desktop (wine_desktop.sh, with fail, pass and wait_for), sets `here` to
# this folder and `step_seconds` to the wait for one step, and makes the run's folder
# `work`, removed with the desktop on exit. A script with more to end on exit sets its own
# EXIT trap, calling desktop_stop too.
if (($# - 3 != $2)); then
    echo "usage: $0 $3" >&2
    exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck disable=SC2034 # the wait of each step, for the script that sources this
readonly step_seconds=60
# shellcheck source=../../lib/bounded_run.sh
source "$here/../../lib/bounded_run.sh"
bound=$1
shift 3
run_bounded "$bound" "$@"
# shellcheck source=wine_desktop.sh
source "$here/wine_desktop.sh"
work=$(mktemp -d)
trap 'desktop_stop; rm -rf -- "$work"' EXIT
