#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""Searches a running process's whole memory for a Base32 secret.

    memory_search.py PID < SECRET

The secret is read from standard input (one line, as it was typed: in groups with spaces or
hyphens, in either case), never from the command line. Every readable mapping of
/proc/PID/maps is read through /proc/PID/mem and searched for the secret in three forms:
  utf-8     its characters as bytes (ASCII, as UTF-8 stores them): as typed, and compact
            (without the spaces and hyphens), each as typed, in upper and in lower case;
  utf-16    each of those as UTF-16 little-endian, as a QString or a JavaScript string
            holds it;
  key       the key bytes it stands for, Base32-decoded.
Any run of the secret long enough to hold one of a few overlapping pieces of it counts
(17 characters of the text, 11 bytes of the key), so a part of a copy is found too.

One line per copy: FORM, whether smaps shows its mapping as wholly locked ("locked" or
"unlocked"), the mapping's line of /proc/PID/maps and the offset in it. Exits 0 either way;
2 when the process's memory cannot be read. Reading a process that is not dumpable, as the
program makes itself, needs CAP_SYS_PTRACE (root).
"""
import base64
import re
import sys

# Mappings larger than this are the address sanitizer's shadow memory, not the program's.
LARGEST_SCANNED = 1 << 30
TEXT_PIECE = 12
KEY_PIECE = 8


def pieces(data, length):
    """Overlapping pieces, half a piece apart: any run of 1.5 pieces holds one whole."""
    step = length // 2
    return [data[at:at + length] for at in range(0, len(data) - length + 1, step)]


def spellings(secret):
    """The secret as typed and compact, each as typed, in upper and in lower case."""
    compact = secret.replace(" ", "").replace("-", "")
    return {variant for form in (secret, compact)
            for variant in (form, form.upper(), form.lower())}


def forms(secret):
    compact = secret.replace(" ", "").replace("-", "").upper()
    key = base64.b32decode(compact + "=" * (-len(compact) % 8))
    text = set()
    for variant in spellings(secret):
        text.update(pieces(variant.encode("ascii"), TEXT_PIECE))
    text = sorted(text)
    utf16 = [piece.decode("ascii").encode("utf-16-le") for piece in text]
    return {"utf-8": text, "utf-16": utf16, "key": pieces(key, KEY_PIECE)}


def locked_mappings(pid):
    """The start addresses of mappings whose every page is locked."""
    locked = set()
    start = size = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                start = int(line.split("-", 1)[0], 16)
            elif line.startswith("Size:"):
                size = int(line.split()[1])
            elif line.startswith("Locked:") and size and int(line.split()[1]) >= size:
                locked.add(start)
    return locked


def one_per_copy(offsets):
    """The first offset of each copy: pieces that lie close together are one copy."""
    firsts = []
    for offset in sorted(offsets):
        if not firsts or offset - last > 2 * TEXT_PIECE * 2:
            firsts.append(offset)
        last = offset
    return firsts


def search(pid, wanted):
    locked = locked_mappings(pid)
    found = []
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for line in maps:
            fields = line.split()
            begin, end = (int(part, 16) for part in fields[0].split("-"))
            if (not fields[1].startswith("r") or end - begin > LARGEST_SCANNED or
                    "[vvar]" in line or "[vsyscall]" in line):
                continue
            try:
                mem.seek(begin)
                data = mem.read(end - begin)
            except OSError:
                continue
            for form, needles in wanted.items():
                offsets = []
                for needle in needles:
                    at = data.find(needle)
                    while at >= 0:
                        offsets.append(at)
                        at = data.find(needle, at + 1)
                state = "locked" if begin in locked else "unlocked"
                found += [f"{form} {state} {line.strip()} +{offset:#x}"
                          for offset in one_per_copy(offsets)]
    return found


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    secret = sys.stdin.readline().strip()
    try:
        copies = search(int(argv[1]), forms(secret))
    except PermissionError as error:
        print(f"memory_search.py: cannot read the process's memory: {error}", file=sys.stderr)
        return 2
    for copy in copies:
        print(copy)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
