#!/usr/bin/env python3
"""Fails when an include of src/ runs against the layers, naming the file, the line and the edge.

Includes point one way, from what a thing is built of to what it is built into. Each library's
folders stand in rows, the lowest first: a folder includes its own headers and those of the folders
in lower rows, never those of its own row (but for the folders tied in TIED) or a higher one. The
application includes the whole core; the core includes nothing of the application. A folder that
has no row fails too, so that a new folder takes its place in the table before it takes includes,
and so does a row's folder that is gone.
"""

import pathlib
import re
import sys

CORE = [
    ["foundation"],
    ["json"],
    ["platform"],
    # The brand names the collections, and a collection reads its identifiers from the brand in
    # force: the two stand in one row and may include each other (see TIED).
    ["brand", "records"],
    ["codec", "support", "stores"],
    ["planning", "contributions", "assistant"],
    ["meetings"],
    # The service writes meeting captures and support details, so it stands above both.
    ["notion"],
    ["markup", "evidence"],
]

APP = [
    ["model"],
    ["design"],
    ["controls"],
    # The shared page pieces.
    ["pages"],
    ["records", "reader"],
    # The features: a piece two of them share moves down to a lower row.
    [
        "today",
        "pulse",
        "timeline",
        "planning",
        "support",
        "meetings",
        "contributions",
        "library",
        "editor",
        "settings",
        "onboarding",
        "assistant",
        "update",
        "sidebar",
        "header",
        "finder",
    ],
    # The records page of the collection areas, which shows the plan and the board of planning and
    # the meeting preparation of meetings; the record detail, which shows a support request's
    # fields and related requests.
    ["collections", "detail"],
    ["shell"],
    ["app"],
]

# Folders of one row that may include each other.
TIED = {("PelmCore", "brand"), ("PelmCore", "records")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"((PelmCore|Pelmora)/([^/"]+)/[^"]*)"')


def ranks():
    table = {}
    for library, rows in (("PelmCore", CORE), ("Pelmora", APP)):
        for rank, row in enumerate(rows):
            for folder in row:
                table[(library, folder)] = rank
    return table


def allowed(table, source, target):
    if source == target:
        return True
    if source[0] != target[0]:
        return source[0] == "Pelmora"
    if table[target] == table[source]:
        return source in TIED and target in TIED
    return table[target] < table[source]


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    table = ranks()
    failures = [
        f"{library}/{folder} has a row in the layers table but no folder in src/"
        for library, folder in table
        if not (root / "src" / library / folder).is_dir()
    ]
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        parts = relative.split("/")
        if len(parts) < 4:
            continue
        source = (parts[1], parts[2])
        if source not in table:
            failures.append(f"{relative}: {source[0]}/{source[1]} has no row in the layers table")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header, target = match.group(1), (match.group(2), match.group(3))
            if target not in table:
                failures.append(f"{relative}:{number}: {target[0]}/{target[1]} has no row in the layers table")
            elif not allowed(table, source, target):
                failures.append(
                    f"{relative}:{number}: {source[0]}/{source[1]} -> {target[0]}/{target[1]} ({header})"
                )
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} include(s) against the layers in scripts/check-layers.py")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
