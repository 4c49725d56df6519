#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Usage: generator-launcher.sh COMMAND [ARGUMENT...]
#
# Runs each custom command of the build (rcc, qmlcachegen, moc …; cmake/Reproducible.cmake
# makes it their launcher), then puts right what would make their output depend on the
# run: qmlcachegen declares the local variables of each function it compiles in the order
# of a table keyed by addresses, which differ from run to run and with the length of the
# folders' names. The declarations come first in each function, one a line; they are
# sorted, which changes nothing else.
"$@" || exit
case $1 in
*/qmlcachegen) ;;
*) exit 0 ;;
esac
output=
previous=
for argument in "$@"; do
    [ "$previous" = -o ] && output=$argument
    previous=$argument
done
case $output in *.cpp) ;; *) exit 0 ;; esac
awk '
function flush(   i, j, line) {
    for (i = 2; i <= held; i++) {
        line = lines[i]
        for (j = i - 1; j >= 1 && lines[j] > line; j--) lines[j + 1] = lines[j]
        lines[j + 1] = line
    }
    for (i = 1; i <= held; i++) print lines[i]
    held = 0
}
declaring && /^[A-Za-z_][^;(){}=\/]* \**r[0-9]+_[0-9]+;$/ { lines[++held] = $0; next }
declaring { flush(); declaring = 0 }
{ print }
/^Q_UNUSED\(argumentsPtr\)$/ { declaring = 1 }
END { flush() }
' "$output" >"$output.sorted" && mv "$output.sorted" "$output"
