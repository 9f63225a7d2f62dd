#!/usr/bin/env python3
"""The include-prefix check on small trees: which spellings of an include it
accepts and which it reports."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from check_include_prefixes import check_prefixes  # noqa: E402

# A tree with the shapes that matter: library headers included from other
# folders, a header private to its folder, and names that the core also has.
BASE_TREE = {
    "apps/ccam/src/ccam/domain/codes.h": "#pragma once\n",
    "apps/ccam/src/ccam/billing/money.h": '#pragma once\n#include "ccam/domain/codes.h"\n',
    "apps/ccam/tests/ingest_fixtures.h": "#pragma once\n",
    "apps/ccam/tests/other_test.cpp": '#include "ingest_fixtures.h"\n',
    "apps/shared/src/tavrel_shared/text/utf8.h": "#pragma once\n",
    "apps/client/foundation/timing/clock.h": "#pragma once\n",
    "apps/client/modules/vault/vault_texts.h": "#pragma once\n",
    "apps/client/modules/vault/vault_page.cpp": '#include "vault_texts.h"\n',
    "apps/core/src/modules/procedure_log/domain/money.h": "#pragma once\n",
    "apps/core/src/modules/procedure_log/domain/clock.h": "#pragma once\n",
    "apps/core/src/api/catalogs.cpp": '#include "ccam/domain/codes.h"\n',
    "runner/services/data_directory.h": "#pragma once\n",
}

# (file that holds the include, include text, reported?)
CASES = [
    ("apps/ccam/src/ccam/domain/codes.cpp", "ccam/domain/codes.h", False),
    ("apps/ccam/src/ccam/domain/codes.cpp", "codes.h", True),  # included from other folders
    ("apps/ccam/src/ccam/billing/money.cpp", "money.h", True),  # the core has a money.h
    ("apps/ccam/tests/codes_test.cpp", "domain/codes.h", True),
    ("apps/ccam/tests/codes_test.cpp", "ingest_fixtures.h", False),  # private to tests/
    ("apps/ccam/tests/codes_test.cpp", "../src/ccam/domain/codes.h", True),
    ("apps/shared/tests/utf8_test.cpp", "text/utf8.h", True),
    ("apps/shared/tests/utf8_test.cpp", "tavrel_shared/text/utf8.h", False),
    ("apps/client/foundation/timing/clock.cpp", "clock.h", True),  # the core has a clock.h
    ("apps/client/foundation/timing/clock.cpp", "client/foundation/timing/clock.h", False),
    ("apps/client/modules/vault/vault_flow.cpp", "vault_texts.h", False),  # private to vault/
    ("apps/client/modules/vault/vault_flow.cpp", "timing/clock.h", True),
    ("apps/client/modules/vault/vault_flow.cpp", "../../foundation/timing/clock.h", True),
    ("apps/client/modules/vault/vault_flow.cpp", "core/src/modules/procedure_log/domain/clock.h",
     True),
    ("apps/client/modules/vault/vault_flow.cpp", "services/data_directory.h", False),  # the runner's
    ("apps/core/src/api/wipe.cpp", "domain/codes.h", False),  # the core is not checked here
    # Generated at build time, so never in the tree: known by their names.
    ("apps/client/modules/vault/vault_flow.cpp", "client_records.h", True),
    ("apps/client/modules/vault/vault_flow.cpp", "client/foundation/bridge/client_records.h", False),
    ("apps/client/foundation/timing/clock.h", "clock_repository_forwarding.h", True),
    ("apps/client/foundation/timing/clock.h",
     "client/foundation/timing/clock_repository_forwarding.h", False),
]
# The same look-up for a header that a file only probes for.
PROBES = [
    ("apps/client/modules/vault/vault_probe.cpp", "timing/clock.h", True),
    ("apps/client/modules/vault/vault_probe.cpp", "client/foundation/timing/clock.h", False),
]


def write_tree(root: Path, files: dict) -> None:
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class CheckIncludePrefixesTest(unittest.TestCase):
    def test_each_spelling(self):
        for includer, text, reported in CASES:
            with self.subTest(includer=includer, include=text), tempfile.TemporaryDirectory() as d:
                write_tree(Path(d), {**BASE_TREE, includer: f'#include "{text}"\n'})
                offences = [o for o in check_prefixes(d) if o.startswith(includer + ":")]
                self.assertEqual(bool(offences), reported, offences)

    def test_each_probe(self):
        for includer, text, reported in PROBES:
            with self.subTest(includer=includer, probe=text), tempfile.TemporaryDirectory() as d:
                write_tree(Path(d), {**BASE_TREE, includer: f'#if __has_include("{text}")\n#endif\n'})
                offences = [o for o in check_prefixes(d) if o.startswith(includer + ":")]
                self.assertEqual(bool(offences), reported, offences)

    def test_a_header_included_from_another_folder_is_no_longer_private(self):
        with tempfile.TemporaryDirectory() as d:
            write_tree(Path(d), {**BASE_TREE, "apps/client/modules/settings/settings_page.cpp":
                                 '#include "client/modules/vault/vault_texts.h"\n'})
            self.assertEqual(check_prefixes(d), [
                'apps/client/modules/vault/vault_page.cpp:1: "vault_texts.h": '
                'include it as "client/modules/vault/vault_texts.h"'])

    def test_build_folders_are_not_read(self):
        with tempfile.TemporaryDirectory() as d:
            write_tree(Path(d), {**BASE_TREE,
                                 "build/apps/ccam/src/ccam/x.cpp": '#include "domain/codes.h"\n',
                                 "build-san/apps/client/y.cpp": '#include "clock.h"\n'})
            self.assertEqual(check_prefixes(d), [])


if __name__ == "__main__":
    unittest.main()
