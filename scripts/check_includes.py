#!/usr/bin/env python3
"""Checks the quoted #include lines against the layers of the code and the
libraries' prefixes (the prefix rule lives in check_include_prefixes.py).

Each check reads the files it cares about and gives the offending lines as
"path:line: text: why". The script prints them all and exits 1 when any
check found one, 0 otherwise.
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_include_prefixes import check_prefixes  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp", ".cc", ".cxx"}
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The core's foundation sits under every other folder of the core.
FOUNDATION = "apps/core/src/foundation"
ABOVE_FOUNDATION = ("modules/", "interop/", "api/", "bridge/")


def source_files(folder):
    """The C and C++ files under `folder` (relative to the root), sorted."""
    base = ROOT / folder
    return sorted(p for p in base.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def quoted_includes(path):
    """(line number, line, included name) for each quoted include of `path`."""
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, start=1):
            found = QUOTED_INCLUDE.match(line)
            if found:
                yield number, line.rstrip("\n"), found.group(1)


def check_foundation_layer():
    """No file of the core's foundation includes a layer above it."""
    problems = []
    for path in source_files(FOUNDATION):
        for number, line, name in quoted_includes(path):
            if name.startswith(ABOVE_FOUNDATION):
                where = path.relative_to(ROOT)
                problems.append(
                    f"{where}:{number}: {line.strip()}: the foundation includes a layer above it"
                )
    return problems


def check_library_prefixes():
    """Each library's files include one another through its prefix."""
    return check_prefixes(ROOT)


CHECKS = [
    check_foundation_layer,
    check_library_prefixes,
]


def main():
    problems = []
    for check in CHECKS:
        problems.extend(check())
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_includes: {len(problems)} include line(s) break the layers or the prefixes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
