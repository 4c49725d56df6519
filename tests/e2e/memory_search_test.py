#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
"""memory_search.py finds a secret typed in groups and in lower case in every form a
program may hold it in, and nothing where it holds none.

    memory_search_test.py

Each case starts a process that holds one form of a fresh secret, given to it as hex so
that no other form of it is ever in its memory, and searches that process as the
end-to-end tests search the program; the search is told the secret as the user typed it.
Prints one line per case and "N passed, N failed"; exits 1 when any failed.
"""
import base64
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HOLDER = "import sys, time\nheld = bytearray(bytes.fromhex(sys.argv[1]))\nprint(flush=True)\ntime.sleep(60)\n"


def found_forms(typed, held):
    holder = subprocess.Popen([sys.executable, "-c", HOLDER, held.hex()], stdout=subprocess.PIPE)
    try:
        holder.stdout.readline()
        search = subprocess.run([sys.executable, os.path.join(HERE, "memory_search.py"),
                                 str(holder.pid)], input=typed + "\n", capture_output=True,
                                text=True, check=True)
    finally:
        holder.kill()
        holder.wait()
    return {line.split()[0] for line in search.stdout.splitlines()}


def main():
    compact = base64.b32encode(os.urandom(20)).decode()
    typed = " ".join(compact[at:at + 4] for at in range(0, len(compact), 4)).lower()
    cases = [
        ("as typed, in groups and lower case", typed.encode(), {"utf-8"}),
        ("as typed, in upper case", typed.upper().encode(), {"utf-8"}),
        ("compact, upper case", compact.encode(), {"utf-8"}),
        ("compact, lower case", compact.lower().encode(), {"utf-8"}),
        ("UTF-16, as typed", typed.encode("utf-16-le"), {"utf-16"}),
        ("UTF-16, compact upper case", compact.encode("utf-16-le"), {"utf-16"}),
        ("UTF-16, compact lower case", compact.lower().encode("utf-16-le"), {"utf-16"}),
        ("the decoded key", base64.b32decode(compact), {"key"}),
        ("nothing of it", os.urandom(40), set()),
    ]
    failed = 0
    for name, held, expected in cases:
        got = found_forms(typed, held)
        ok = got == expected
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: found {sorted(got) or 'nothing'}"
              f"{'' if ok else f', expected {sorted(expected)}'}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
