#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: locked_keyring_test.sh PROGRAM KEYRING_TOOL ARTIFACT_DIR
#
# The program on a keyring that is locked, as desktops with automatic login start, run
# inside scripts/with-keyring on a private X server with a window manager and an
# accessibility bus, driven through AT-SPI and keys only, against the session's Secret
# Service: gnome-keyring (with --prompter: its unlock prompt is GNOME Keyring's own,
# gcr-prompter), KWallet or KeePassXC. KEYRING_TOOL (keyring_tool.cpp) locks and unlocks
# the keyring as the desktop or another program does.
#   1. locked during a run: an account is added, the save fails and the notice says that
#      it waits; the window is closed with Alt+F4: the window stays and a dialog names the
#      account and why; the keyring is unlocked through gnome-keyring's own interface: the
#      account is written without any press and the window then closes, as asked;
#   2. started again: the account is there;
#   3. locked at start (the daemon restarted locked): the notice says so and offers Unlock;
#      unlocked by something else: the stored account shows without any press;
#   4. (gnome-keyring) locked at start again: the notice's Unlock opens the keyring's own
#      prompt, the password is typed into it with real keys: the stored account shows.
#      KWallet's and KeePassXC's prompts draw on the services' own X server, where
#      scripts/secret-service-control cancels every one as it shows: not answered here;
#   5. locked during a run, an account added, then the program ended by SIGTERM (a
#      logout): it ends with status 0 and says which account it could not write, by name,
#      never its secret;
#   6. the service ended and started again (locked) during a run, an account added: it
#      waits; unlocked by another program: it is written without a press, beside the first;
#   7. no Secret Service when the program starts: the notice says so; the service started
#      afterwards (locked, as at a login) and then unlocked: the stored list shows without
#      a press.
# Screenshots of every step are kept in ARTIFACT_DIR.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --within 500 --keyring "PROGRAM KEYRING_TOOL ARTIFACT_DIR" "$@"
keyring_tool=$(readlink -f "$2")
keyring_prompt=$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/keyring-prompt

start_user_desktop
if [[ $QORU_TEST_SECRET_SERVICE == gnome-keyring ]]; then
    "$keyring_prompt" use-display || fail "the keyring's prompt cannot use this display"
fi

secret=$(head -c 10 /dev/urandom | base32 | tr -d '=')
account_name="locked e2e"
expected_list=$(printf '[{"name":"%s","secret":"%s"}]' "$account_name" "$secret")

tool() { "$keyring_tool" "$1" || fail "keyring_tool $1 failed"; }
# add_account NAME: through the add dialog, with this run's secret, then Save.
add_account() {
    open_add_dialog "$1"
    xdotool type --delay 30 "$secret"
    atspi press "Save" || fail "no \"Save\" button to press"
}

# --- 1. Locked during a run.
step="locked during a run"
start_program
atspi wait "Add account" >/dev/null || fail "the window shows no add button"
tool lock
add_account "$account_name"
# The window's words for a locked store, in the service's own, and for a missing one.
case $QORU_TEST_SECRET_SERVICE in
kwallet) locked="the KDE wallet is closed" until="it is opened" ;;
keepassxc) locked="the KeePassXC database is locked" until="it is unlocked" ;;
*) locked="the keyring is locked" until="it is unlocked" ;;
esac
waiting="Not saved yet: $locked. It will be saved as soon as $until. 1 account waits"
locked_notice="${locked^}: the saved accounts show as soon as $until"
locked_reason="${locked^}."
no_service_notice="No secure store is running: the saved accounts show as soon as one is running"
atspi wait "$waiting" >/dev/null || fail "no notice says that the account waits"
screenshot 1-add-dialog-not-saved
pass "the save waits, and the window says why and how many"
xdotool key Escape
atspi wait "Unlock" >/dev/null || fail "the notice offers no Unlock"
screenshot 2-notice-with-unlock

close_window
atspi wait "Keep window open" >/dev/null || fail "closing showed no dialog"
atspi wait "This account is not stored yet:" >/dev/null || fail "the dialog does not say what waits"
atspi wait "Accounts not stored" >/dev/null || fail "the dialog lists no account"
atspi wait "$account_name" >/dev/null || fail "the dialog does not name the account"
atspi wait "$locked_reason" >/dev/null || fail "the dialog does not say why"
atspi wait "Close anyway" >/dev/null || fail "the dialog offers no Close anyway"
program_runs || fail "the program ended although an account was not stored"
screenshot 3-close-dialog
pass "closing keeps the window and names the account that waits, and why"

tool unlock
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "after the unlock the keyring holds no account: nothing was written without a press"
pass "unlocked by another program: the account is written without a press"
program_ended_well
pass "the window closed once nothing waited, as the user had asked"
grep -qF "Not saved, lost at exit" "$artifacts/run$run.log" &&
    fail "the program says it lost an account"
grep -qF -- "$secret" "$artifacts"/run*.log && fail "the program's output holds the secret"

# --- 2. Started again: nothing lost.
step="restart"
start_program
atspi wait "Delete $account_name" >/dev/null || fail "the stored account shows no card"
screenshot 4-after-restart
close_program
store_holds "$expected_list" || fail "the stored list changed"
pass "nothing lost after a restart"

# --- 3. Locked at start, unlocked by something else.
step="locked at start"
tool restart-locked
start_program
atspi wait "$locked_notice" >/dev/null ||
    fail "no notice says the keyring is locked"
atspi wait "Unlock" >/dev/null || fail "the notice offers no Unlock"
screenshot 5-locked-at-start
pass "the notice says the keyring is locked and offers Unlock"
tool unlock
atspi wait "Delete $account_name" >/dev/null ||
    fail "after the unlock the stored account does not show without a press"
atspi gone "Unlock" || fail "the notice stays after the unlock"
screenshot 6-unlocked-by-another-program
pass "unlocked by another program: the stored list shows without a press"
close_program

# --- 4. Locked at start, unlocked by the prompt that Unlock opens.
step="unlock prompt"
if [[ $QORU_TEST_SECRET_SERVICE == gnome-keyring ]]; then
    tool restart-locked
    start_program
    atspi press "Unlock" || fail "no Unlock to press"
    "$keyring_prompt" answer --within "$step_seconds" ||
        fail "the keyring's own prompt did not show or did not take the password"
    atspi wait "Delete $account_name" >/dev/null ||
        fail "after the prompt the stored account does not show without a press"
    screenshot 7-unlocked-by-the-prompt
    pass "Unlock opened the keyring's own prompt; once answered, the stored list shows"
    close_program
    store_holds "$expected_list" || fail "the stored list changed"
    pass "nothing was written over the stored list"
fi

# --- 5. Ended by a signal while an account waits.
step="signal while locked"
start_program
atspi wait "Delete $account_name" >/dev/null || fail "the stored account shows no card"
tool lock
add_account "second e2e"
atspi wait "$waiting" >/dev/null || fail "no notice says that the account waits"
stop_program TERM
grep -qF 'Not saved, lost at exit: "second e2e"' "$artifacts/run$run.log" ||
    fail "the program does not name the account it could not write"
grep -qF -- "$secret" "$artifacts"/run*.log && fail "the program's output holds the secret"
pass "ended by SIGTERM with status 0, naming the account it could not write, not its secret"

# --- 6. The service ended and started again during a run.
step="daemon restarted"
tool unlock
start_program
atspi wait "Delete $account_name" >/dev/null || fail "the stored account shows no card"
tool restart-locked
add_account "third e2e"
atspi wait "$waiting" >/dev/null || fail "no notice says that the account waits"
xdotool key Escape
screenshot 8-daemon-restarted
tool unlock
with_third=$(printf '[{"name":"%s","secret":"%s"},{"name":"third e2e","secret":"%s"}]' \
    "$account_name" "$secret" "$secret")
wait_for "$step_seconds" store_holds "$with_third" ||
    fail "after the unlock the keyring does not hold both accounts"
atspi gone "Unlock" || fail "the notice stays after the unlock"
pass "restarted locked, then unlocked: the account is written without a press"
close_program

# --- 7. The Secret Service started after the program.
step="service started later"
"$QORU_TEST_SERVICE_CONTROL" stop || fail "the Secret Service did not stop"
start_program
atspi wait "$no_service_notice" >/dev/null || fail "no notice says that no secure store is running"
screenshot 9-no-service
"$QORU_TEST_SERVICE_CONTROL" start-locked || fail "the Secret Service did not start"
atspi wait "$locked_notice" >/dev/null || fail "the program did not notice the Secret Service that started"
tool unlock
atspi wait "Delete third e2e" >/dev/null ||
    fail "after the unlock the stored accounts do not show without a press"
screenshot 10-service-started-and-unlocked
pass "started without a Secret Service: once one runs and is unlocked, the stored list shows"
close_program
