#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: copy_checkout.sh SOURCE_DIR DEST_DIR
#
# Copies the checkout in SOURCE_DIR to DEST_DIR as a second checkout elsewhere would hold
# it: the files git tracks and the new ones it does not ignore, without build folders;
# everything but build/ where SOURCE_DIR is no git checkout.
set -euo pipefail
source=$1
dest=$2
mkdir -p "$dest"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        tar -C "$source" --null -T - --ignore-failed-read -cf - | tar -C "$dest" -xf -
else
    tar -C "$source" --exclude=./build -cf - . | tar -C "$dest" -xf -
fi
