#!/usr/bin/env python3
"""Checks the quoted #include lines against the layers of the code and the
libraries' prefixes (the prefix rule lives in check_include_prefixes.py).

Each check reads the files it cares about and gives the offending lines as
"path:line: text: why". The script prints them all and exits 1 when any
check found one, 0 otherwise.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_include_prefixes import check_prefixes, quoted_includes, source_files  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent

# The core's foundation sits under every other folder of the core.
FOUNDATION = "apps/core/src/foundation"
ABOVE_FOUNDATION = ("modules/", "interop/", "api/", "bridge/")


def check_foundation_layer(root=ROOT):
    """No file of the core's foundation includes a layer above it."""
    problems = []
    for path in source_files(root, FOUNDATION):
        for number, name in quoted_includes(root, path):
            if name.startswith(ABOVE_FOUNDATION):
                problems.append(f"{path}:{number}: \"{name}\": the foundation includes a layer above it")
    return problems


def check_library_prefixes(root=ROOT):
    """Each library's files include one another through its prefix."""
    return check_prefixes(root)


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
