#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: typed_secret_memory_test.sh PROGRAM ARTIFACT_DIR
#
# Run inside scripts/with-keyring, as root (the program is not dumpable: reading its memory
# takes CAP_SYS_PTRACE). A secret typed into the add dialog with real key events must leave
# no copy in the program's memory once it is no longer needed: the whole memory of the
# running program is searched (memory_search.py) for it as text, as UTF-16 and as its key.
#   1. a secret typed as people copy it from a service's page, in lower case in groups of
#      four, then the dialog dismissed with Escape: no copy anywhere, in any form;
#   2. a secret typed and saved with Enter: while the account is on screen, its copies may
#      lie only in locked memory, and none as UTF-16; once it is deleted and its undo has
#      run out, no copy anywhere;
#   3. a secret pasted with Ctrl+V, the dialog dismissed: where copies remain is printed,
#      not judged, as the clipboard's own code keeps them.
# The copies found at each step are written to ARTIFACT_DIR/*.copies. With
# QORU_MEMORY_REPORT_ONLY=1 a copy found is reported and the run goes on, to measure a
# build that is known to keep copies.
set -euo pipefail

readonly step_seconds=60
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$here/../lib/e2e_opening.sh"
open_e2e_test --keyring "PROGRAM ARTIFACT_DIR" "$@"
# A copy where none may be: the end of the run, unless only reporting.
copy_found() {
    if [[ ${QORU_MEMORY_REPORT_ONLY:-} == 1 ]]; then
        echo "FOUND [$step]: $*"
        return
    fi
    fail "$@"
}

start_user_desktop

# Secrets of this run only (32 Base32 characters, a 20-byte key), so a copy found cannot be
# a coincidence; memory_search.py looks for each as typed, compact, in either case.
new_secret() { head -c 20 /dev/urandom | base32 | tr -d '='; }
# The same in lower case, in groups of four: "abcd efgh …".
grouped_lower() { tr '[:upper:]' '[:lower:]' <<<"$1" | sed 's/..../& /g; s/ $//'; }
# The copies of secret $1 in the program's memory, into ARTIFACT_DIR/$2.copies.
copies_of() {
    local status=0
    /usr/bin/python3 "$here/memory_search.py" "$app_pid" <<<"$1" >"$artifacts/$2.copies" || status=$?
    [[ $status -eq 0 ]] || fail "the program's memory cannot be searched (status $status)"
    echo "     $(wc -l <"$artifacts/$2.copies") copies: $artifacts/$2.copies"
}
none_in() { [[ ! -s $artifacts/$1.copies ]]; }
shown_copies() { sed 's/^/       /' "$artifacts/$1.copies" >&2; }

start_program
sleep 2

dismiss_dialog() {
    xdotool key Escape
    atspi gone "Base32 Secret" || fail "Escape did not close the dialog"
    # Lets the dialog's destruction, deferred to the event loop, run.
    sleep 2
}

step="typed, then dismissed"
dismissed=$(grouped_lower "$(new_secret)")
open_add_dialog "dismissed probe"
xdotool type --delay 30 "$dismissed"
sleep 0.5
dismiss_dialog
copies_of "$dismissed" 1-dismissed
if none_in 1-dismissed; then
    pass "no copy of the dismissed secret"
else
    shown_copies 1-dismissed
    copy_found "a dismissed secret is still in the program's memory"
fi

step="typed and saved"
saved=$(new_secret)
open_add_dialog "memory probe"
xdotool type --delay 30 "$saved"
xdotool key Return
wait_for "$step_seconds" store_holds "[{\"name\":\"memory probe\",\"secret\":\"$saved\"}]" ||
    fail "the account was not saved"
atspi wait "Delete memory probe" >/dev/null || fail "the saved account does not show"
sleep 2
copies_of "$saved" 2-saved
if grep -v '^[a-z0-9-]* locked ' "$artifacts/2-saved.copies" | grep -q . ||
    grep -q '^utf-16 ' "$artifacts/2-saved.copies"; then
    shown_copies 2-saved
    copy_found "a saved secret lies outside locked memory, or as UTF-16"
else
    pass "the saved secret lies only in locked memory, never as UTF-16"
fi

step="deleted, undo run out"
atspi press "Delete memory probe" || fail "no delete button to press"
wait_for "$step_seconds" store_holds "[]" || fail "the delete was not saved"
atspi gone "Undo" || fail "the undo notice never went"
sleep 2
copies_of "$saved" 3-deleted
if none_in 3-deleted; then
    pass "no copy of the deleted secret"
else
    shown_copies 3-deleted
    copy_found "a deleted secret is still in the program's memory after its undo ran out"
fi

step="pasted, then dismissed"
pasted=$(new_secret)
printf '%s' "$pasted" | xclip -selection clipboard -loops 1 &
pids+=("$!")
sleep 0.5
open_add_dialog "pasted probe"
xdotool key ctrl+v
mask=$(printf '•%.0s' $(seq ${#pasted}))
pasted_in() { atspi exposed-focused | grep -qxF "text: $mask"; }
wait_for "$step_seconds" pasted_in || fail "the pasted secret did not reach the field"
dismiss_dialog
copies_of "$pasted" 4-pasted
echo "     where a pasted secret remains (reported, not judged):"
sed 's/^/       /' "$artifacts/4-pasted.copies"
pass "searched after a paste"
