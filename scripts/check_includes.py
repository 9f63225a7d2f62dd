#!/usr/bin/env python3
"""Checks the quoted #include lines against the layers of the code and the
libraries' prefixes (the prefix rule lives in check_include_prefixes.py):
the core's foundation, the client's layers (its product code), the shell
in the client's tests, no two folders of the client including each other,
and the runner's prefix.

Each check reads the files it cares about and gives the offending lines as
"path:line: text: why". The script prints them all and exits 1 when any
check found one, 0 otherwise.
"""

import os
import sys
from collections import defaultdict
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


# The client, from the top layer down: the shell (`app/`), the feature
# modules (`modules/`), the French texts (`l10n/`) and the foundation.
CLIENT = "apps/client"
CLIENT_PREFIX = "client/"
# Folders of the client that hold no product code: its tests, fuzz targets
# and test support (`testing/`).
CLIENT_TEST_FOLDERS = ("tests", "fuzz")
CLIENT_TEST_ROOTS = ("testing/",)
# The test code that may include the shell: the shell's own tests, and the
# fixtures of `testing/` that bring it to the other folders' tests.
SHELL_TEST_ROOTS = ("app/", "testing/")
SCREENS = "modules/procedure_log/presentation/"
# The folders of presentation/ that hold no screen: the labels the screens share.
SHARED_PRESENTATION = ("labels",)
# What a screen may include of another screen: the components it embeds.
EMBEDS = {
    # The billing card of the procedure editor, the CCAM simulation and the
    # billing profile dialog it opens.
    "billing/billing_card_model.h",
    "billing/billing_card_source.h",
    "billing/billing_profile_editor.h",
    # The payments card of the procedure editor.
    "payments/payments_card_model.h",
    "payments/payment_ledger.h",
    # The acts picker of the billing card.
    "catalogs/acts_picker_model.h",
    # The procedure editor's panel, in the journal and the to-do list.
    "editor/procedure_editor_controller.h",
}
# The runner's folders, included as "runner/<folder>/...".
RUNNER = "runner"
RUNNER_FOLDERS = ("services/", "platform/", "log/")


def _client_files(root):
    """The client's files, as (path relative to apps/client, whether it is test code)."""
    for path in source_files(root, CLIENT):
        rel = path[len(CLIENT) + 1:]
        parts = rel.split("/")
        test = rel.startswith(CLIENT_TEST_ROOTS) or any(p in CLIENT_TEST_FOLDERS for p in parts[:-1])
        yield rel, test


def client_product_files(root=ROOT):
    """The client's product files, as paths relative to apps/client."""
    return [rel for rel, test in _client_files(root) if not test]


def client_test_files(root=ROOT):
    """The client's tests, fuzz targets and their fixtures outside the shell
    and `testing/`, as paths relative to apps/client."""
    return [rel for rel, test in _client_files(root)
            if test and not rel.startswith(SHELL_TEST_ROOTS)]


def _client_includes_of(root, files):
    for rel in files:
        for number, name in quoted_includes(root, f"{CLIENT}/{rel}"):
            if name.startswith(CLIENT_PREFIX):
                yield rel, number, name[len(CLIENT_PREFIX):]


def client_includes(root=ROOT):
    """(file relative to apps/client, line, include relative to apps/client)
    for each quoted include of a client product file that names a client file."""
    return _client_includes_of(root, client_product_files(root))


def client_folder(rel):
    """The folder of the client that a file belongs to, as the layers count
    them: `app`, `l10n`, `design_system`, each folder of `foundation/`, each
    feature module (its own files), its `data` and `domain`, and each folder
    of its `presentation/`."""
    parts = rel.split("/")
    if parts[0] == "foundation" and len(parts) > 2:
        return "/".join(parts[:2])
    if parts[0] == "modules" and len(parts) > 2:
        if parts[2] == "presentation" and len(parts) > 4:
            return "/".join(parts[:4])
        if len(parts) > 3:
            return "/".join(parts[:3])
        return "/".join(parts[:2])
    return parts[0]


def check_client_app_layer(root=ROOT):
    """Nothing of the client outside app/ includes app/."""
    return [f"{CLIENT}/{rel}:{number}: \"client/{name}\": only the shell includes app/"
            for rel, number, name in client_includes(root)
            if name.startswith("app/") and not rel.startswith("app/")]


def check_client_test_app_layer(root=ROOT):
    """No test of the client outside app/ and testing/ includes app/: one that
    needs the shell reaches it through a fixture of testing/."""
    return [f"{CLIENT}/{rel}:{number}: \"client/{name}\": only the shell's tests and "
            f"the fixtures of testing/ include app/"
            for rel, number, name in _client_includes_of(root, client_test_files(root))
            if name.startswith("app/")]


def check_client_foundation_layer(root=ROOT):
    """The client's foundation includes neither the French texts nor a module."""
    return [f"{CLIENT}/{rel}:{number}: \"client/{name}\": the foundation includes a layer above it"
            for rel, number, name in client_includes(root)
            if rel.startswith("foundation/") and name.startswith(("l10n/", "modules/"))]


def _screen(rel):
    if not rel.startswith(SCREENS):
        return None
    rest = rel[len(SCREENS):]
    if "/" not in rest:
        return None
    screen = rest.split("/")[0]
    return None if screen in SHARED_PRESENTATION else screen


def check_client_screens(root=ROOT):
    """A screen includes another screen only for a component it embeds."""
    problems = []
    for rel, number, name in client_includes(root):
        mine, theirs = _screen(rel), _screen(name)
        if mine and theirs and mine != theirs and name[len(SCREENS):] not in EMBEDS:
            problems.append(f"{CLIENT}/{rel}:{number}: \"client/{name}\": a screen includes "
                            f"another one's file that it does not embed (data/, domain/ or labels/?)")
    return problems


def client_knots(root=ROOT):
    """The groups of client folders that include one another, directly or
    around a cycle: each as the sorted folder names and, for each folder of
    the group, one include line into another folder of the group."""
    edges = defaultdict(dict)
    for rel, number, name in client_includes(root):
        here, there = client_folder(rel), client_folder(name)
        if here != there and there not in edges[here]:
            edges[here][there] = f"{CLIENT}/{rel}:{number}: \"client/{name}\""
    # Tarjan's strongly connected components, without recursion.
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    knots = []
    for group in sorted(groups):
        lines = [next(line for there, line in sorted(edges[here].items()) if there in group)
                 for here in group]
        knots.append((group, lines))
    return knots


def check_client_knots(root=ROOT):
    """No two folders of the client include each other, directly or around a cycle."""
    problems = []
    for group, lines in client_knots(root):
        names = ", ".join(group)
        problems += [f"{line}: folders that include one another ({names})" for line in lines]
    return problems


def check_runner_prefix(root=ROOT):
    """The runner's headers are included as "runner/...", never through one of
    its folders ("services/...") from the runner or from anything else."""
    problems = []
    for path in source_files(root):
        for number, name in quoted_includes(root, path):
            if not name.startswith(RUNNER_FOLDERS):
                continue
            runner_file = f"{RUNNER}/{name}"
            if not (Path(root) / runner_file).is_file():
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if beside != runner_file and (Path(root) / beside).is_file():
                continue  # another component's file, beside the includer
            problems.append(f"{path}:{number}: \"{name}\": include it as \"{runner_file}\"")
    return problems


def check_library_prefixes(root=ROOT):
    """Each library's files include one another through its prefix."""
    return check_prefixes(root)


CHECKS = [
    check_foundation_layer,
    check_library_prefixes,
    check_client_app_layer,
    check_client_test_app_layer,
    check_client_foundation_layer,
    check_client_screens,
    check_client_knots,
    check_runner_prefix,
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
