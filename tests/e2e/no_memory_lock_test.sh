#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: no_memory_lock_test.sh PROGRAM
#
# Run inside scripts/with-keyring. A session whose lock limit is 0 (RLIMIT_MEMLOCK, and no
# right to go past it) cannot keep secrets out of swap: the program must still load the
# stored list, show its codes and save a delete, and say once on standard error why its
# secrets may be swapped out. libgcrypt, which computes the codes with its pool of secure
# memory unlocked there, says nothing of its own.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --keyring PROGRAM "$@"

step=desktop
start_desktop
start_window_manager openbox
start_accessibility_bus

step="load with a lock limit of 0"
secret=$(head -c 10 /dev/urandom | base32 | tr -d '=')
printf '[{"name":"swap probe","secret":"%s"}]' "$secret" |
    secret-tool store --label="QORU Authenticator: totp_accounts" \
        xdg:schema app.qoru.Authenticator key totp_accounts
setpriv --bounding-set=-ipc_lock --inh-caps=-ipc_lock prlimit --memlock=0:0 \
    "$program" >"$work/program.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_for_window "$app_pid" "$step_seconds"
atspi wait "Delete swap probe" >/dev/null || fail "the stored account does not show"
pass "the stored account shows"

step="its code with a lock limit of 0"
# The card reads out its name and its code digit by digit; the code is oathtool's for now,
# asked again at each try, since a new 30-second step may begin while one waits.
card_shows_code() {
    atspi wait "swap probe, $(oathtool --totp -b "$secret" | sed 's/./& /g; s/ $//')" >/dev/null 2>&1
}
wait_for $((3 * step_seconds)) card_shows_code || fail "the card does not show oathtool's code"
pass "the card shows oathtool's code"

step="save with a lock limit of 0"
atspi press "Delete swap probe" || fail "no delete button to press"
stored_list() { secret-tool lookup key totp_accounts 2>/dev/null; }
list_is_empty() { [[ $(stored_list) == "[]" ]]; }
wait_for "$step_seconds" list_is_empty || fail "the keyring holds '$(stored_list | sed "s/$secret/<the secret>/")'"
pass "the delete is saved"

step="said once"
kill -s TERM "$app_pid"
wait "$app_pid" || fail "the program ended with status $?"
said=$(grep -c "secrets may be written to swap" "$work/program.log" || true)
[[ $said -eq 1 ]] || fail "the program said $said times that secrets may be swapped out"
pass "once: $(grep "secrets may be written to swap" "$work/program.log")"
step="libgcrypt says nothing"
# Its warning comes where mlock fails: in the sanitizer build, whose mlock never fails, this
# holds either way; run on the release program, this script sees the warning where it is.
if grep -i "insecure memory\|secure memory" "$work/program.log"; then
    fail "libgcrypt wrote of its secure memory"
fi
pass "nothing from libgcrypt"
