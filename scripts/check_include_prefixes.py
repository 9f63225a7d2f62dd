#!/usr/bin/env python3
"""Checks that the nomenclature library, the shared pieces and the client
include their own files through their own names.

  apps/ccam/src/ccam/...            is included as "ccam/..."
  apps/shared/src/tavrel_shared/... is included as "tavrel_shared/..."
  apps/client/...                   is included as "client/..." (from apps/)

A quoted include (or __has_include) in one of those libraries that reaches a file of the same
library by any other spelling (a bare name, a folder of the library such as
"domain/codes.h" or "bridge/core_error.h", a "../" path) is reported. The
one exception is a private header: one included only from its own folder,
by a bare name that no other file in the tree has. A client file may not
reach the core or the other libraries through the client's include root
("core/...", "shared/..."): those are separate components. The headers the
client's build generates (the bridge's records, codecs and calls, the
repositories' forwarding) are written under the folders of their target and
are included through the prefix too.

Needs no build: an include is looked up in the including file's folder, then
among the library's files by path. Exits 1 and prints one line per offence.
"""
import os
import re
import sys
from collections import defaultdict
from pathlib import Path

SOURCE_EXT = (".h", ".hpp", ".c", ".cpp", ".cc", ".cxx", ".inc")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HAS_INCLUDE_RE = re.compile(r'__has_include\(\s*"([^"]+)"\s*\)')
SKIP_DIRS = {".git", "node_modules", ".cache"}

# Library folder, the folder its include root names, and the prefix.
LIBRARIES = {
    "apps/ccam": ("apps/ccam/src", "ccam"),
    "apps/shared": ("apps/shared/src", "tavrel_shared"),
    "apps/client": ("apps", "client"),
}
# Folders of apps/ that the client's include root would also reach.
CLIENT_ROOT_OTHERS = ("core/", "ccam/", "shared/")
# Headers the client's build generates, by a bare name: the bridge's, which
# live in client/foundation/bridge/, and each repository's forwarding class.
GENERATED_CLIENT_HEADER_RE = re.compile(
    r"^(client_(records|codecs|calls|codec_catalog|interface_hash)|[a-z_]+_forwarding)\.h$")


def _is_build_dir(name: str) -> bool:
    return name == "build" or name.startswith(("build-", "build_"))


def source_files(root, under: str = ".") -> list[str]:
    """The C and C++ files under the folder `under` of `root`, as sorted paths
    relative to `root`; build folders at the top and tool caches are skipped."""
    root = Path(root)
    out = []
    for dirpath, dirnames, filenames in os.walk(root / under):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames
                       if d not in SKIP_DIRS and not (rel_dir == "." and _is_build_dir(d))]
        out += [os.path.normpath(os.path.join(rel_dir, f)) for f in filenames
                if f.endswith(SOURCE_EXT)]
    return sorted(out)


def _library(rel: str) -> str | None:
    for folder in LIBRARIES:
        if rel.startswith(folder + "/"):
            return folder
    return None


def _prefixed_root(folder: str) -> str:
    """The folder whose files the library's prefix names, e.g. apps/ccam/src/ccam."""
    include_root, prefix = LIBRARIES[folder]
    return f"{include_root}/{prefix}"


def quoted_includes(root, rel: str):
    """(line number, included name) for each quoted #include of the file `rel`
    of `root`, and for each name it probes with __has_include."""
    try:
        text = (Path(root) / rel).read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError):
        return
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE_RE.match(line)
        if match:
            yield number, match.group(1)
        for probe in HAS_INCLUDE_RE.finditer(line):
            yield number, probe.group(1)


def check_prefixes(root) -> list[str]:
    """Returns "path:line: include: reason" for every offending include."""
    root = Path(root)
    files = source_files(root)
    file_set = set(files)
    by_name = defaultdict(list)
    for f in files:
        by_name[os.path.basename(f)].append(f)

    def resolve(includer: str, text: str) -> str | None:
        local = os.path.normpath(os.path.join(os.path.dirname(includer), text))
        if local in file_set:
            return local
        for folder, (include_root, _) in LIBRARIES.items():
            if _library(includer) == folder:
                candidate = os.path.normpath(f"{include_root}/{text}")
                if candidate in file_set:
                    return candidate
        return None

    # Which folders include each library file, to tell a private header.
    scanned = [(f, n, t) for f in files if _library(f) for n, t in quoted_includes(root, f)]
    others = [(f, n, t) for f in files if not _library(f) for n, t in quoted_includes(root, f)]
    includer_dirs = defaultdict(set)
    for f, _, text in scanned + others:
        target = resolve(f, text)
        if target is None:
            target = _suffix_match(by_name, text)
        if target:
            includer_dirs[target].add(os.path.dirname(f))

    offences = []
    for f, number, text in scanned:
        folder = _library(f)
        _, prefix = LIBRARIES[folder]
        where = f"{f}:{number}: \"{text}\""
        if folder == "apps/client" and text.startswith(CLIENT_ROOT_OTHERS):
            offences.append(f"{where}: reaches another component through the client's include root")
            continue
        if text.startswith(prefix + "/"):
            continue
        if folder == "apps/client" and GENERATED_CLIENT_HEADER_RE.match(text):
            offences.append(f"{where}: a generated header: include it through \"client/\" and its folder")
            continue
        target = resolve(f, text)
        lib_root = _prefixed_root(folder) + "/"
        if target is None:
            # Not found beside the includer: does it name one of the library's
            # files through one of the library's folders?
            target = next((c for c in by_name.get(os.path.basename(text), [])
                           if c.startswith(lib_root) and c.endswith("/" + text)), None)
            if target:
                offences.append(f"{where}: include it as \"{_spelling(folder, target)}\"")
            continue
        if not target.startswith(lib_root):
            continue
        private = ("/" not in text and os.path.dirname(target) == os.path.dirname(f)
                   and len(by_name[os.path.basename(target)]) == 1
                   and includer_dirs[target] == {os.path.dirname(target)})
        if not private:
            offences.append(f"{where}: include it as \"{_spelling(folder, target)}\"")
    return offences


def _suffix_match(by_name, text: str) -> str | None:
    cands = [c for c in by_name.get(os.path.basename(text), []) if c.endswith("/" + text)]
    return cands[0] if len(cands) == 1 else None


def _spelling(folder: str, target: str) -> str:
    include_root, _ = LIBRARIES[folder]
    return target[len(include_root) + 1:]


def main(argv: list[str]) -> int:
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    offences = check_prefixes(root)
    for line in offences:
        print(line)
    if offences:
        print(f"{len(offences)} include(s) do not name their library's file through its prefix",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
