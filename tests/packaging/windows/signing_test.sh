#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: signing_test.sh BUILD_DIR UNSIGNED.zip ARTIFACT_DIR
#
# The signing step, with a throwaway self-signed code-signing certificate made here:
# the installer and zip made from BUILD_DIR with the key in the environment
# (scripts/authenticode-sign) carry Authenticode signatures that osslsigncode verifies;
#   - the installer's covers it: one byte changed, it no longer verifies;
#   - the zip's program is the program as built (in UNSIGNED.zip, made without the key)
#     with the signature attached, to the byte, and every other file is as built;
#   - installed under Wine, the uninstaller is signed and the program is the zip's.
# shellcheck source-path=SCRIPTDIR
set -euo pipefail
# shellcheck source=wine_test_opening.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_test_opening.sh" 600 3 "BUILD_DIR UNSIGNED.zip ARTIFACT_DIR" "$@"
build=$(readlink -f "$1")
unsigned_zip=$(readlink -f "$2")
artifacts=$(mkdir -p "$3/signing" && cd "$3/signing" && pwd)
# shellcheck source=program_steps.sh
source "$here/program_steps.sh"
rm -f "$artifacts"/*.log

step="certificate"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=QORU Authenticator test signing" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/key.pem" -out "$work/certificate.pem" >"$artifacts/openssl.log" 2>&1 ||
    fail "openssl could not make a certificate"
pass "a self-signed code-signing certificate"

step="signed build"
QORU_AUTHENTICODE_CERT=$work/certificate.pem QORU_AUTHENTICODE_KEY=$work/key.pem \
    cpack -G "NSIS;ZIP" --config "$build/CPackConfig.cmake" -B "$work/signed" >"$artifacts/cpack.log" 2>&1 ||
    fail "cpack with the key failed"
installer=$(find "$work/signed" -maxdepth 1 -name '*.exe')
zip=$(find "$work/signed" -maxdepth 1 -name '*.zip')
grep -q "signed .*/qoru-authenticator.exe" "$artifacts/cpack.log" || fail "the program was not signed"
pass "$(basename "$installer") and $(basename "$zip")"

# verify FILE: osslsigncode accepts FILE's signature, made by the throwaway certificate.
verify() {
    osslsigncode verify -in "$1" -CAfile "$work/certificate.pem" >"$work/verify.log" 2>&1 &&
        grep -q "Signature verification: ok" "$work/verify.log" &&
        grep -q "Subject: /CN=QORU Authenticator test signing" "$work/verify.log"
}

step="installer"
verify "$installer" || fail "the installer's signature does not verify: $(tail -n 5 "$work/verify.log")"
cp "$installer" "$work/changed.exe"
size=$(stat -c %s "$installer")
printf '\xff' | dd of="$work/changed.exe" bs=1 seek=$((size / 3)) conv=notrunc status=none
cmp -s "$installer" "$work/changed.exe" && printf '\x00' | dd of="$work/changed.exe" bs=1 seek=$((size / 3)) conv=notrunc status=none
! verify "$work/changed.exe" || fail "the installer with one byte changed still verifies"
pass "signed; one byte changed, it no longer verifies"

step="zip"
mkdir "$work/unsigned" "$work/signed-folder"
unzip -q "$unsigned_zip" -d "$work/unsigned"
unzip -q "$zip" -d "$work/signed-folder"
as_built=$(find "$work/unsigned" -name qoru-authenticator.exe)
signed_program=$(find "$work/signed-folder" -name qoru-authenticator.exe)
verify "$signed_program" || fail "the zip's program does not verify: $(tail -n 5 "$work/verify.log")"
osslsigncode extract-signature -in "$signed_program" -out "$work/signature.der" >/dev/null 2>&1 ||
    fail "no signature to extract from the program"
osslsigncode attach-signature -sigin "$work/signature.der" -CAfile "$work/certificate.pem" -in "$as_built" -out "$work/reattached.exe" \
    >"$work/attach.log" 2>&1 || fail "$(tail -n 3 "$work/attach.log"): the program's signature cannot be attached to the program as built"
cmp -s "$work/reattached.exe" "$signed_program" ||
    fail "the signed program is not the program as built with its signature"
others=$(diff -rq "$work/unsigned" "$work/signed-folder" | grep -v qoru-authenticator.exe || true)
[[ -z $others ]] || fail "the signed zip differs beyond the program: $others"
pass "the program is the one built, with its signature; nothing else differs"

desktop_start "$work"
step="installed"
use_scope user
wine "$installer" /S >"$artifacts/install.log" 2>&1 || fail "the signed installer ended with status $?"
verify "$program_folder/Uninstall.exe" || fail "the uninstaller is not signed: $(tail -n 5 "$work/verify.log")"
cmp -s "$program_folder/qoru-authenticator.exe" "$signed_program" || fail "the installed program is not the zip's"
uninstall signed
pass "the uninstaller is signed, the installed program is the signed one, and it uninstalls"
