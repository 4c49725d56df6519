#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: service_prompts_test.sh PROGRAM ARTIFACT_DIR
#
# The program on KDE Wallet or KeePassXC, inside scripts/with-keyring --service kwallet or
# keepassxc, on a private X server with a window manager and an accessibility bus. The
# service's own windows draw on the service's X server and are answered there with key
# presses, as its user would (scripts/secret-service-control answer-prompt).
#   1. no keyring yet (KWallet before its first wallet, KeePassXC with no database open):
#      an account is added; the notice says what to do in the service's words. KWallet:
#      the notice's Unlock opens KWallet's own new-wallet wizard, answered with a password:
#      the account is written without another press. KeePassXC: the user opens the
#      database in KeePassXC: the account is written without a press;
#   2. locked at start: KeePassXC shows its unlock window by itself, for the program's
#      search: the password typed there shows the stored account. Left unanswered (and with
#      KWallet), the notice says it is locked, in the service's words, and offers Unlock;
#      Unlock opens the service's own password window, the password is typed into it: the
#      stored account shows, and the stored list is the one written in step 1;
#   3. KeePassXC set to confirm each access: the notice says it has not allowed access;
#      Unlock has KeePassXC ask, and the request is denied: an account added waits and the
#      database is as it was; Unlock again, allowed: the stored list shows and the account
#      that waited is written.
# Screenshots of every step, the service's own windows too, are kept in ARTIFACT_DIR.
set -euo pipefail

readonly step_seconds=60
# shellcheck source-path=SCRIPTDIR source=../lib/e2e_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/e2e_opening.sh"
open_e2e_test --within 400 --keyring "PROGRAM ARTIFACT_DIR" "$@"
control=${QORU_TEST_SERVICE_CONTROL:?}
service=${QORU_TEST_SECRET_SERVICE:?}

case $service in
kwallet)
    no_keyring="there is no wallet yet; Unlock makes one in KDE Wallet"
    no_keyring_until="there is one"
    locked="The KDE wallet is closed: the saved accounts show as soon as it is opened"
    ;;
keepassxc)
    no_keyring="no KeePassXC database is open; open yours in KeePassXC, or Unlock makes a new one"
    no_keyring_until="one is open"
    locked="The KeePassXC database is locked: the saved accounts show as soon as it is unlocked"
    ;;
*)
    echo "$0: for kwallet and keepassxc; gnome-keyring's prompt: locked_keyring_test.sh" >&2
    exit 2
    ;;
esac

step=desktop
start_user_desktop

secret=$(head -c 10 /dev/urandom | base32 | tr -d '=')
account_name="$service e2e"
expected_list=$(printf '[{"name":"%s","secret":"%s"}]' "$account_name" "$secret")
service_control() { "$control" "$@" || fail "secret-service-control $* failed"; }

# --- 1. No keyring yet.
step="no keyring yet"
service_control start-without-keyring
# KeePassXC asks to unlock a database before it searches: that window is closed, as a
# user does who has no database to open there.
[[ $service == keepassxc ]] || service_control hold-prompts
start_program
atspi wait "Add account" >/dev/null || fail "the window shows no add button"
open_add_dialog "$account_name"
xdotool type --delay 30 "$secret"
atspi press "Save" || fail "no \"Save\" button to press"
waiting="Not saved yet: $no_keyring. It will be saved as soon as $no_keyring_until. 1 account waits"
atspi wait "$waiting" >/dev/null || fail "the notice does not say what to do in $service's words"
xdotool key Escape
atspi wait "Unlock" >/dev/null || fail "the notice offers no Unlock"
screenshot 1-no-keyring-yet
pass "the notice says, in $service's words, what to do"

case $service in
kwallet)
    password=$(head -c 12 /dev/urandom | base64)
    atspi press "Unlock" || fail "no Unlock to press"
    service_control answer-prompt create "$password" "$artifacts/2-kwallet-new-wallet.png"
    # The wallet KDE's login opens and KDE's programs use.
    default_alias() {
        gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
            --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null
    }
    made_kdewallet() { [[ $(default_alias) == *"/collection/kdewallet'"* ]]; }
    wait_for "$step_seconds" made_kdewallet || fail "the wallet made is not kdewallet: $(default_alias)"
    ;;
keepassxc)
    password=$QORU_TEST_KEYRING_PASSWORD
    service_control unlock /org/freedesktop/secrets/collection/Passwords "$password"
    ;;
esac
wait_for "$step_seconds" store_holds "$expected_list" ||
    fail "the account was not written once $service had a keyring"
atspi gone "Unlock" || fail "the notice stays once the account is written"
screenshot 3-written
pass "once $service has a keyring, the account is written without another press"
close_program

# --- 2. Locked at start, unlocked through the service's own window.
step="locked at start"
service_control restart-locked
service_control hold-prompts
start_program
if [[ $service == keepassxc ]]; then
    # KeePassXC answers no search while no database is unlocked: it shows its unlock window
    # at once, by itself, and the program's read waits for it.
    service_control answer-prompt unlock "$password" "$artifacts/4-keepassxc-unlock-at-start.png"
    atspi wait "Delete $account_name" >/dev/null ||
        fail "the password typed into the window KeePassXC showed by itself shows no account"
    pass "the window KeePassXC shows by itself at start, answered: the stored list shows"
    close_program
    # Left unanswered: once the search's time is up, the window says the database is locked.
    service_control restart-locked
    start_program
fi
atspi wait "$locked" >/dev/null || fail "the notice does not say, in $service's words, it is locked"
atspi wait "Unlock" >/dev/null || fail "the notice offers no Unlock"
screenshot 5-locked-at-start
pass "the notice says, in $service's words, that it is locked"
atspi press "Unlock" || fail "no Unlock to press"
service_control answer-prompt unlock "$password" "$artifacts/6-$service-password-window.png"
atspi wait "Delete $account_name" >/dev/null ||
    fail "once the password was typed into $service's window the stored account does not show"
screenshot 7-unlocked-by-its-window
pass "Unlock opened $service's own window; the password typed there shows the stored list"
close_program
store_holds "$expected_list" || fail "the stored list changed"
pass "nothing was written over the stored list"

[[ $service == keepassxc ]] || exit 0

# --- 3. KeePassXC set to confirm each access.
step="confirm each access"
database=$QORU_TEST_HOME/Passwords.kdbx
# The list as KeePassXC's database file holds it, read apart from the Secret Service (which
# would ask for the access itself).
saved_in_database() {
    printf '%s\n' "$password" | keepassxc-cli show -q -s -a Password "$database" \
        "QORU Authenticator: totp_accounts" 2>/dev/null
}
database_holds() { [[ $(saved_in_database) == "$1" ]]; }
database_holds "$expected_list" || fail "KeePassXC's database does not hold the list written"
service_control stop
sed -i 's/^ConfirmAccessItem=false$/ConfirmAccessItem=true/' "$XDG_CONFIG_HOME/keepassxc/keepassxc.ini"
service_control start
start_program
not_allowed="KeePassXC has not allowed this program access"
atspi wait "$not_allowed: the saved accounts show as soon as it is allowed" >/dev/null ||
    fail "the notice does not say that KeePassXC has not allowed access"
screenshot 8-access-not-allowed
pass "the notice says KeePassXC has not allowed access, and offers Unlock"

atspi press "Unlock" || fail "no Unlock to press"
service_control answer-prompt deny - "$artifacts/9-keepassxc-access-request.png"
open_add_dialog "denied e2e"
xdotool type --delay 30 "$secret"
atspi press "Save" || fail "no \"Save\" button to press"
atspi wait "Not saved yet: $not_allowed. It will be saved, and the saved accounts shown, as soon as it is allowed. 1 account waits" \
    >/dev/null || fail "after a denial the notice does not say the account waits for access"
xdotool key Escape
screenshot 10-access-denied
database_holds "$expected_list" || fail "a denied access changed the stored list"
pass "access denied: the account waits, and the stored list is as it was"

atspi press "Unlock" || fail "no Unlock to press after the denial"
service_control answer-prompt allow - "$artifacts/11-keepassxc-asks-again.png"
with_denied=$(printf '[{"name":"%s","secret":"%s"},{"name":"denied e2e","secret":"%s"}]' \
    "$account_name" "$secret" "$secret")
wait_for "$step_seconds" database_holds "$with_denied" ||
    fail "once allowed, KeePassXC's database does not hold both accounts"
atspi wait "Delete $account_name" >/dev/null || fail "once allowed the stored account shows no card"
atspi gone "Unlock" || fail "the notice stays once access is allowed"
screenshot 12-access-allowed
pass "allowed in KeePassXC's window: the stored list shows and the account that waited is written"
close_program

