#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage (inside scripts/with-keyring --prompter): on_desktop.sh COMMAND [ARG...]
#
# Runs COMMAND on an X server of its own (Xvfb, stopped afterwards) on which the session
# bus starts GNOME Keyring's prompt, so that COMMAND can answer it with
# tests/lib/keyring-prompt. Exits with COMMAND's status.
set -euo pipefail
# shellcheck disable=SC2034 # named by fail
step="desktop"
# shellcheck source-path=SCRIPTDIR source=../../lib/test_steps.sh
source "$(dirname "$0")/../../lib/test_steps.sh"
# shellcheck source-path=SCRIPTDIR source=../../lib/desktop_session.sh
source "$(dirname "$0")/../../lib/desktop_session.sh"
start_desktop 1024x768
"$(dirname "$0")/../../lib/keyring-prompt" use-display
status=0
"$@" || status=$?
exit "$status"
