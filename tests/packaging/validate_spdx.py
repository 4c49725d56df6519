#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""Usage: validate_spdx.py SCHEMA DOCUMENT...

Each DOCUMENT must be valid by the SPDX JSON schema SCHEMA, name each element once, and
relate only elements it names. Prints what is wrong and exits 1 when anything is.
"""
import json
import sys

import jsonschema


def problems(schema, document):
    validator = jsonschema.Draft7Validator(schema)
    for error in validator.iter_errors(document):
        yield f"{'/'.join(map(str, error.absolute_path)) or '(root)'}: {error.message}"
    ids = ["SPDXRef-DOCUMENT"] + [element["SPDXID"] for key in ("packages", "files", "snippets")
                                  for element in document.get(key, [])]
    for duplicate in sorted({i for i in ids if ids.count(i) > 1}):
        yield f"{duplicate} is named twice"
    for relation in document.get("relationships", []):
        for end in (relation["spdxElementId"], relation["relatedSpdxElement"]):
            if end not in ids:
                yield f"a {relation['relationshipType']} relationship names {end}, which is not in the document"


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as file:
        schema = json.load(file)
    failed = False
    for path in argv[2:]:
        with open(path, encoding="utf-8") as file:
            found = list(problems(schema, json.load(file)))
        for problem in found:
            print(f"{path}: {problem}")
        failed = failed or bool(found)
        if not found:
            print(f"{path}: valid SPDX")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
