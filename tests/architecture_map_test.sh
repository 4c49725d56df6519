#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
# Usage: architecture_map_test.sh SOURCE_DIR
#
# Every path that ARCHITECTURE.md names exists: each one in backticks that holds a slash or
# ends like a file name (`.cpp`, `.*` …), and each link's target. A path is named either
# from the top of the tree (`app/screen/clock.h`) or, beside one so named, from the
# folder it is in (`linux/quit_on_signals.*`); the second kind counts when some file or
# folder of the tree ends with it. `.*` stands for any ending. Build folders do not count.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 SOURCE_DIR" >&2
    exit 2
fi
cd "$1"

# The tree as a checkout holds it, one path a line, folders with a trailing slash.
tree=$(find . \( -path ./.git -o -path ./build \) -prune -o -type d -printf '%P/\n' \
    -o -printf '%P\n' | grep -v '^/$')

# The spans in backticks outside the code blocks, and the links' targets.
# shellcheck disable=SC2016 # the backticks are Markdown's, not the shell's
named=$(awk '/^```/ { fenced = !fenced; next } !fenced' ARCHITECTURE.md |
    grep -oE '`[^`]+`|\]\([^)#]+\)' | sed -E 's/^`(.*)`$/\1/; s/^\]\((.*)\)$/\1/' | sort -u)

missing=()
while IFS= read -r path; do
    # Texts, not paths of the tree: a command with its options, a file name with a
    # placeholder, a folder of the user's home or of the system.
    [[ "$path" == *' '* || "$path" == *'<'* || "$path" == '~'* || "$path" == /* ]] && continue
    [[ "$path" == */* || "$path" =~ \.(h|cpp|qml|js|cmake|in|txt|md|sh|py|bash|nsh|rc|svg|png|json|supp|\*)$ ]] ||
        continue
    pattern=${path//./\\.}
    pattern=${pattern//\*/[^/]*}
    if ! grep -qE "(^|/)${pattern%/}/?$" <<<"$tree"; then
        missing+=("$path")
    fi
done <<<"$named"

if ((${#missing[@]} > 0)); then
    echo "FAIL: ARCHITECTURE.md names paths that are not in the tree:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "PASS: every path ARCHITECTURE.md names exists"
