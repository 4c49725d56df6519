#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""Usage: bill_of_materials_test.py SOURCE_DIR DEB_OUT_DIR

The bills of materials scripts/release writes are valid SPDX and say what they must:
- the .deb's (from DEB_OUT_DIR/package.deb, made by build_deb.sh) names every package of
  its Depends and Recommends with the version installed here;
- each declares the program's licence and those of the packages it is made from;
- the Windows one names every program and DLL of the folder with its SHA-256, and Qt's
  sources and patches from the Qt identity (a small folder and identity stand in for a
  Windows build, which needs Qt for Windows);
- and the validator rejects documents the standard does not allow.
"""
import copy
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from validate_spdx import problems  # noqa: E402

source, deb_out = sys.argv[1], sys.argv[2]
release_bom = os.path.join(source, "scripts", "release-bom")
with open(os.path.join(source, "tests", "packaging", "spdx", "spdx-2.2-schema.json"), encoding="utf-8") as f:
    schema = json.load(f)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def bom(*args):
    out = os.path.join(scratch, "bom.spdx.json")
    subprocess.run([release_bom, *args, out], check=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
    with open(out, encoding="utf-8") as f:
        return json.load(f)


def valid(name, document):
    found = list(problems(schema, document))
    check(not found, f"{name}: not valid: {found}")


scratch = tempfile.mkdtemp()

# The Debian package.
deb = os.path.join(deb_out, "package.deb")
document = bom("deb", deb)
valid("deb", document)
versions = {p["name"]: p.get("versionInfo") for p in document["packages"]}
for field in ("Depends", "Recommends"):
    value = subprocess.run(["dpkg-deb", "-f", deb, field], capture_output=True, text=True, check=True).stdout
    for clause in filter(None, (c.strip() for c in value.split(","))):
        name = clause.split()[0]
        installed = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name],
                                   capture_output=True, text=True, check=False).stdout
        check(versions.get(name) == installed,
              f"deb: {field} {name}: listed as {versions.get(name)}, installed {installed}")
deb_licences = {p["name"]: p["licenseDeclared"] for p in document["packages"]}
check(deb_licences.get("qoru-authenticator") == "GPL-3.0-or-later",
      f"deb: the program declares {deb_licences.get('qoru-authenticator')}")
for name, licence in deb_licences.items():
    if name.startswith(("libqt6", "libc6", "libstdc++", "libgcrypt")):
        check(licence != "NOASSERTION", f"deb: {name} declares no licence")

# A Windows folder, as the zip holds it, and the identity of the Qt it came from.
folder = {"QORU-Authenticator-1.0.0-win64/qoru-authenticator.exe": b"MZ program",
          "QORU-Authenticator-1.0.0-win64/Qt6Core.dll": b"MZ core",
          "QORU-Authenticator-1.0.0-win64/plugins/platforms/qwindows.dll": b"MZ platform",
          "QORU-Authenticator-1.0.0-win64/qml/QtQuick/qmldir": b"module QtQuick"}
zip_path = os.path.join(scratch, "QORU-Authenticator-1.0.0-win64.zip")
with zipfile.ZipFile(zip_path, "w") as archive:
    for name, data in folder.items():
        archive.writestr(name, data)
patch_sum = "ab" * 32
identity = os.path.join(scratch, "identity.txt")
with open(identity, "w", encoding="utf-8") as f:
    f.write("qt version 6.4.2\nprefix files " + "cd" * 32 + " /somewhere\nbuild identity 0123456789abcdef\n"
            "host-qt qt6-base-dev-tools 6.4.2+dfsg-10\n"
            "debian-source qt6-base_6.4.2+dfsg.orig.tar.xz " + "ef" * 32 + " https://deb.debian.org/x\n"
            "archive qtsvg-everywhere-src-6.4.2.tar.xz " + "12" * 32 + " https://download.qt.io/x\n"
            f"patch qtbase/0001-fix.patch {patch_sum} packaging/windows/qt-patches/qtbase/0001-fix.patch\n")
document = bom("windows", zip_path, zip_path, identity)
valid("windows", document)
files = {f["fileName"]: f for f in document["files"]}
for name, data in folder.items():
    path = "./" + name.split("/", 1)[1]
    if name.endswith((".exe", ".dll")):
        sums = {c["algorithm"]: c["checksumValue"] for c in files.get(path, {}).get("checksums", [])}
        check(sums.get("SHA256") == hashlib.sha256(data).hexdigest(), f"windows: {path} missing or wrong: {sums}")
    else:
        check(path not in files, f"windows: {path} is listed but is no program or DLL")
packages = {p["name"]: p for p in document["packages"]}
for archive_name, value in (("qt6-base_6.4.2+dfsg.orig.tar.xz", "ef" * 32),
                            ("qtsvg-everywhere-src-6.4.2.tar.xz", "12" * 32)):
    sums = [c["checksumValue"] for c in packages.get(archive_name, {}).get("checksums", [])]
    check(sums == [value], f"windows: source {archive_name}: {sums}")
check(any(f["checksums"][0]["checksumValue"] == patch_sum for f in document["files"]), "windows: no patch")
check("mingw-w64-x86-64-dev" in packages and "fonts-roboto-unhinted" in packages,
      "windows: the mingw-w64 runtime or the font is missing")
check("nlohmann-json3-dev" not in packages, "windows: lists nlohmann/json, which the program does not use")
# Licences: the program's own, and those of what it is made from.
for name, licence in (("qoru-authenticator", "GPL-3.0-or-later"),
                      ("mingw-w64-x86-64-dev", "ZPL-2.1 AND MIT AND BSD-3-Clause"),
                      ("gcc-mingw-w64-x86-64-posix-runtime", "GPL-3.0-or-later WITH GCC-exception-3.1"),
                      ("fonts-roboto-unhinted", "Apache-2.0"),
                      ("qtsvg-everywhere-src-6.4.2.tar.xz", "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only")):
    declared = packages.get(name, {}).get("licenseDeclared")
    check(declared == licence, f"windows: {name} declares {declared}, not {licence}")

# The identity of a Qt for Windows prefix: its files' hash follows their bytes, not the
# notes of when it was built.
prefix = os.path.join(scratch, "qt")
os.makedirs(os.path.join(prefix, "lib", "cmake", "Qt6"))
os.makedirs(os.path.join(prefix, "bin"))
for name, text in (("lib/cmake/Qt6/Qt6Config.cmake", "# Qt"), ("bin/Qt6Core.dll", "MZ core"),
                   (".qoru-qt-windows", "0123456789abcdef complete"), ("BUILD-INFO.txt", "built today")):
    with open(os.path.join(prefix, name), "w", encoding="utf-8") as f:
        f.write(text)
sources = os.path.join(scratch, "qt-src")
os.makedirs(sources)
with open(os.path.join(sources, "SHA256SUMS"), "w", encoding="utf-8") as f:
    f.write("12" * 32 + "  qtsvg-everywhere-src-6.4.2.tar.xz\n")


def qt_identity():
    env = dict(os.environ, QORU_QT_WINDOWS_WORK=os.path.join(scratch, "no-work"), QORU_QT_SOURCES=sources)
    return subprocess.run([os.path.join(source, "scripts", "qt-windows-identity"), prefix], env=env,
                          capture_output=True, text=True, check=True).stdout


def prefix_hash(identity_text):
    return next(line.split()[2] for line in identity_text.splitlines() if line.startswith("prefix files "))


first = qt_identity()
with open(os.path.join(prefix, "BUILD-INFO.txt"), "w", encoding="utf-8") as f:
    f.write("built another day")
check(prefix_hash(qt_identity()) == prefix_hash(first), "qt identity: follows the build notes")
with open(os.path.join(prefix, "bin", "Qt6Core.dll"), "w", encoding="utf-8") as f:
    f.write("MZ other core")
check(prefix_hash(qt_identity()) != prefix_hash(first), "qt identity: misses a changed DLL")
check("build identity 0123456789abcdef" in first and "archive qtsvg-everywhere-src-6.4.2.tar.xz " + "12" * 32 in first,
      f"qt identity: build or sources missing:\n{first}")
with open(identity, "w", encoding="utf-8") as f:
    f.write(first)
valid("windows from a Qt identity", bom("windows", zip_path, zip_path, identity))

# Documents the standard rejects, one fault each.
valid_document = document


def broken(change):
    document = copy.deepcopy(valid_document)
    change(document)
    return document


for name, document in {
        "a package without a name": broken(lambda d: d["packages"][0].pop("name")),
        "an unknown checksum algorithm": broken(
            lambda d: d["files"][0]["checksums"].append({"algorithm": "SHA3", "checksumValue": "00"})),
        "a relationship to nothing": broken(lambda d: d["relationships"].append(
            {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
             "relatedSpdxElement": "SPDXRef-nowhere"})),
        "an element named twice": broken(lambda d: d["files"].append(copy.deepcopy(d["files"][0]))),
}.items():
    check(list(problems(schema, document)), f"the validator accepts {name}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failure(s)" if failures else "the bills of materials are valid and complete")
sys.exit(1 if failures else 0)
