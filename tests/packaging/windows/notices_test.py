#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""Usage: notices_test.py FOLDER.zip

The Windows folder, as the zip carries it, holds its licence and the notices it owes:
LICENSE.txt is the GNU GPL version 3, and THIRD-PARTY-NOTICES.txt names, for every
program and DLL in the folder, at least one work whose section says it is held there,
and each section ends with its licence's text (none only for the program itself, whose
text is LICENSE.txt, and for works in the public domain). The notices cite the terms of
the LGPL-3.0's section 4, for a Combined Work, as they apply to Qt's DLLs, which the user
can replace; and they say where Qt's exact source and our patches are: by the file name
scripts/release gives it, in the release, beside the installer and the zip, by their
names, kept for as long as the release is offered.
"""

import fnmatch
import re
import sys
import zipfile

RULE = "=" * 72
NO_TEXT_NEEDED = ("LicenseRef-public-domain", "GPL-3.0-or-later")


def sections(notices):
    """(name, licence, patterns, body) of each work the notices list."""
    found = []
    for part in notices.split("\n" + RULE + "\n")[2:]:
        heading = re.match(r"(\d+)\. (.+)\nLicence: (.+)\nHeld by: (.+)\nFrom: .+\n(?:Note: .+\n)?", part)
        if not heading:
            raise SystemExit(f"FAIL: a section does not start as the others do: {part[:120]!r}")
        patterns = [pattern.replace("\\", "/") for pattern in heading.group(4).split()]
        found.append((heading.group(2), heading.group(3), patterns, part[heading.end():].strip()))
    return found


def main(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        top = names[0].split("/", 1)[0] + "/"
        members = {name[len(top):]: name for name in names if name.startswith(top)}
        failures = []
        for required in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
            if required not in members:
                raise SystemExit(f"FAIL: no {required} beside the program in {zip_path}")
        licence = archive.read(members["LICENSE.txt"]).decode("utf-8")
        if "GNU GENERAL PUBLIC LICENSE" not in licence or "Version 3, 29 June 2007" not in licence:
            failures.append("LICENSE.txt is not the GNU GPL version 3")
        notices = archive.read(members["THIRD-PARTY-NOTICES.txt"]).decode("utf-8")
    works = sections(notices)
    for name, licence_id, _, body in works:
        if licence_id not in NO_TEXT_NEEDED and len(body) < 200:
            failures.append(f"{name} ({licence_id}): no licence text")
    qt = [work for work in works if work[1] == "LGPL-3.0-only"]
    if not qt or "GNU LESSER GENERAL PUBLIC LICENSE" not in qt[0][3]:
        failures.append("no section for Qt with the LGPL's text")
    version = re.match(r"QORU-Authenticator-(.+)-win64\.zip$", zip_path.rsplit("/", 1)[-1])
    release = version.group(1) if version else r"[0-9.]+"
    terms = notices.split("\nContents\n")[0]
    for what, pattern in (
            ("the LGPL's section 4", r"LGPL's section 4, \"Combined Works\""),
            ("a Combined Work", r"the program is\s+a \"Combined Work\""),
            ("the shared library mechanism, section 4 d 1",
             r"shared library mechanism \(section 4 d 1\)"),
            ("that the DLLs can be replaced", r"that you can replace"),
            ("how to replace them", r"in the\s+place of Qt's DLLs, plugins and QML modules here"),
            ("the source archive, by its name", rf"\n    QORU-Authenticator-{release}-qt-6\.4\.2-source\.tar\n"),
            ("our patches", r"our\s+patches"),
            ("the release it is in", rf"published in the release of QORU Authenticator {release}"),
            ("the installer beside it", rf"\n    QORU-Authenticator-{release}-win64\.exe\n"),
            ("the zip beside it", rf"\n    QORU-Authenticator-{release}-win64\.zip\n"),
            ("how long it is kept", r"kept there for as long as the\s+release is offered")):
        if not re.search(pattern, terms):
            failures.append(f"the notices do not say {what} (/{pattern}/)")
    if "section 5" in notices.split("\n" + RULE + "\n")[1]:
        failures.append("the notices name the LGPL's section 5 (Combined Libraries), not 4")
    binaries = sorted(path for path in members if re.search(r"\.(dll|exe)$", path, re.IGNORECASE))
    for path in binaries:
        held = [name for name, _, patterns, _ in works
                if any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns)]
        if not held:
            failures.append(f"{path}: no notice names it")
    if failures:
        print("FAIL:\n  " + "\n  ".join(failures), file=sys.stderr)
        return 1
    print(f"ok   {len(binaries)} programs and DLLs, each held by works of the {len(works)} "
          f"in THIRD-PARTY-NOTICES.txt, each with its licence's text; the LGPL's terms for a "
          f"Combined Work, and Qt's source beside the installer of {release}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
