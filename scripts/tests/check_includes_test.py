#!/usr/bin/env python3
"""The layer checks on small trees, and on the real one: which includes
each reports, and that it reads the folders it guards."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from check_include_prefixes import source_files  # noqa: E402
from check_includes import (  # noqa: E402
    CLIENT, FOUNDATION, ROOT, check_client_app_layer, check_client_foundation_layer,
    check_client_knots, check_client_screens, check_client_test_app_layer, check_foundation_layer,
    check_runner_prefix, client_includes, client_knots, client_product_files, client_test_files)

# (include line in a foundation file, reported?)
CASES = [
    ('#include "modules/procedure_log/domain/money.h"', True),
    ('#include "interop/session.h"', True),
    ('#include "api/sync.h"', True),
    ('#include "bridge/event_sink.h"', True),
    ('#if __has_include("bridge/event_sink.h")\n#endif', True),
    ('#include "foundation/time/clock.h"', False),
    ('#include "crdt/document.h"', False),
    ("#include <vector>", False),
    ('// #include "modules/x.h" in a comment', False),
]


class FoundationLayerTest(unittest.TestCase):
    def test_each_include(self):
        for line, reported in CASES:
            with self.subTest(line=line), tempfile.TemporaryDirectory() as d:
                path = Path(d) / FOUNDATION / "sync" / "streams" / "sink.h"
                path.parent.mkdir(parents=True)
                path.write_text(f"#pragma once\n{line}\n", encoding="utf-8")
                problems = check_foundation_layer(d)
                self.assertEqual(bool(problems), reported, problems)
                if reported:
                    self.assertTrue(problems[0].startswith(f"{FOUNDATION}/sync/streams/sink.h:2: "))

    def test_files_above_the_foundation_are_not_its_concern(self):
        with tempfile.TemporaryDirectory() as d:
            path = Path(d) / "apps/core/src/api/sync.cpp"
            path.parent.mkdir(parents=True)
            path.write_text('#include "bridge/event_sink.h"\n', encoding="utf-8")
            self.assertEqual(check_foundation_layer(d), [])

    def test_the_real_foundation_is_read(self):
        # A moved or renamed folder would otherwise pass with nothing read.
        self.assertGreater(len(source_files(ROOT, FOUNDATION)), 100)



def write_tree(root, files):
    """Writes {path: text} under `root`."""
    for path, text in files.items():
        target = Path(root) / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")


def reported(check, includer, line):
    """The problems `check` finds in a tree of one client file `includer`
    (relative to apps/client) holding `line`."""
    with tempfile.TemporaryDirectory() as d:
        write_tree(d, {f"{CLIENT}/{includer}": f"#pragma once\n{line}\n"})
        return check(d)


SCREENS = "modules/procedure_log/presentation"
PL = "client/modules/procedure_log"

# (check, includer, include line, reported?)
CLIENT_CASES = [
    # Only the shell includes app/.
    (check_client_app_layer, "modules/vault/vault_module.cpp",
     '#include "client/app/session/app_session.h"', True),
    (check_client_app_layer, "modules/procedure_log/data/attention_store.h",
     '#include "client/app/shell/shell_model.h"', True),
    (check_client_app_layer, "foundation/sync/sync_monitor.cpp",
     '#if __has_include("client/app/startup/platform_info.h")\n#endif', True),
    (check_client_app_layer, "app/app_module.cpp", '#include "client/app/session/app_session.h"', False),
    (check_client_app_layer, "modules/vault/tests/gate_fixture.h",
     '#include "client/app/startup/startup.h"', False),
    (check_client_app_layer, "testing/quick_tests/quick_test_main.cpp",
     '#include "client/app/app_module.h"', False),
    (check_client_app_layer, "modules/vault/vault_module.cpp",
     '#include "client/foundation/lifecycle/vault_session.h"', False),
    # A test outside the shell and testing/ reaches the shell through a fixture.
    (check_client_test_app_layer, "modules/vault/tests/vault_gate_test.cpp",
     '#include "client/app/session/inactivity_lock.h"', True),
    (check_client_test_app_layer, f"{SCREENS}/journal/tests/journal_page_world.h",
     '#include "client/app/startup/startup.h"', True),
    (check_client_test_app_layer, "foundation/bridge/fuzz/codec_fuzz.cpp",
     '#if __has_include("client/app/app_module.h")\n#endif', True),
    (check_client_test_app_layer, "testing/shell/gate_fixture.h",
     '#include "client/app/startup/startup.h"', False),
    (check_client_test_app_layer, "app/session/tests/app_session_test.cpp",
     '#include "client/app/session/app_session.h"', False),
    (check_client_test_app_layer, "app/tests/app_shell_test.cpp",
     '#include "client/app/app_module.h"', False),
    (check_client_test_app_layer, "modules/vault/tests/vault_gate_test.cpp",
     '#include "client/testing/shell/gate_fixture.h"', False),
    (check_client_test_app_layer, "modules/settings/tests/two_devices_test.cpp",
     '// #include "client/app/session/app_session.h"', False),
    # The product code is the other rule's.
    (check_client_test_app_layer, "modules/vault/vault_module.cpp",
     '#include "client/app/session/app_session.h"', False),
    # The foundation includes neither the texts nor a module.
    (check_client_foundation_layer, "foundation/formatting/app_formats.cpp",
     '#include "client/l10n/app_localizations.h"', True),
    (check_client_foundation_layer, "foundation/files/file_types.h",
     f'#include "{PL}/data/catalog_store.h"', True),
    (check_client_foundation_layer, "l10n/app_localizations.h",
     '#include "client/foundation/formatting/french_plural.h"', False),
    (check_client_foundation_layer, "foundation/formatting/tests/app_formats_test.cpp",
     '#include "client/l10n/app_localizations.h"', False),
    (check_client_foundation_layer, "foundation/security/biometrics.cpp",
     '// #include "client/l10n/app_localizations.h"', False),
    # A screen includes another only for a component it embeds.
    (check_client_screens, f"{SCREENS}/ccam/simulator/simulation_controller.cpp",
     f'#include "{PL}/presentation/billing/billing_profile_store.h"', True),
    (check_client_screens, f"{SCREENS}/todo/todo_labels.cpp",
     f'#include "{PL}/presentation/compliance/compliance_labels.h"', True),
    (check_client_screens, f"{SCREENS}/editor/billed_acts.cpp",
     f'#include "{PL}/presentation/billing/billing_texts.h"', True),
    (check_client_screens, f"{SCREENS}/editor/procedure_editor_controller.h",
     f'#include "{PL}/presentation/billing/billing_card_model.h"', False),
    (check_client_screens, f"{SCREENS}/journal/journal_editor.h",
     f'#include "{PL}/presentation/editor/procedure_editor_controller.h"', False),
    (check_client_screens, f"{SCREENS}/billing/billing_card_model.cpp",
     f'#include "{PL}/presentation/labels/compliance_labels.h"', False),
    (check_client_screens, f"{SCREENS}/ccam/simulator/simulation_controller.cpp",
     f'#include "{PL}/presentation/ccam/ccam_page_model.h"', False),
    (check_client_screens, f"{SCREENS}/ccam/ccam_page_model.cpp",
     f'#include "{PL}/data/billing_profile_store.h"', False),
    (check_client_screens, f"{SCREENS}/todo/tests/todo_test_world.h",
     f'#include "{PL}/presentation/editor/procedure_editor_texts.h"', False),
]


class ClientLayersTest(unittest.TestCase):
    def test_each_include(self):
        for check, includer, line, expected in CLIENT_CASES:
            with self.subTest(check=check.__name__, includer=includer, line=line):
                problems = reported(check, includer, line)
                self.assertEqual(bool(problems), expected, problems)
                if expected:
                    self.assertTrue(problems[0].startswith(f"{CLIENT}/{includer}:2: "), problems)


class ClientKnotsTest(unittest.TestCase):
    def knots(self, files):
        with tempfile.TemporaryDirectory() as d:
            write_tree(d, {f"{CLIENT}/{path}": text for path, text in files.items()})
            return client_knots(d), check_client_knots(d)

    def test_two_folders_that_include_each_other(self):
        knots, problems = self.knots({
            "foundation/formatting/app_formats.cpp": '#include "client/l10n/app_localizations.h"\n',
            "l10n/app_localizations.h": '#include "client/foundation/formatting/french_plural.h"\n',
        })
        self.assertEqual([group for group, _ in knots], [["foundation/formatting", "l10n"]])
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(problems[0].startswith(f"{CLIENT}/foundation/formatting/app_formats.cpp:1: "))

    def test_a_cycle_around_three_screens(self):
        knots, _ = self.knots({
            f"{SCREENS}/billing/a.cpp": f'#include "{PL}/presentation/catalogs/b.h"\n',
            f"{SCREENS}/catalogs/b.cpp": f'#include "{PL}/presentation/compliance/c.h"\n',
            f"{SCREENS}/compliance/c.cpp": f'#include "{PL}/presentation/billing/a.h"\n',
            # Outside the cycle: reached from it, reaching nothing back.
            f"{SCREENS}/billing/d.cpp": f'#include "{PL}/data/store.h"\n',
        })
        self.assertEqual([group for group, _ in knots], [[
            f"{SCREENS}/billing", f"{SCREENS}/catalogs", f"{SCREENS}/compliance"]])

    def test_layers_that_include_downwards_only(self):
        knots, problems = self.knots({
            "app/app_module.cpp": '#include "client/modules/vault/vault_module.h"\n',
            "modules/vault/vault_module.cpp": '#include "client/foundation/lifecycle/vault_session.h"\n',
            "foundation/lifecycle/vault_session.h": '#include "client/foundation/bridge/client_records.h"\n',
            # Within one folder and its subfolders, and from a test: no edge.
            f"{SCREENS}/ccam/simulator/a.cpp": f'#include "{PL}/presentation/ccam/b.h"\n',
            f"{SCREENS}/ccam/b.cpp": f'#include "{PL}/presentation/ccam/simulator/a.h"\n',
            "foundation/bridge/tests/bridge_test.cpp": '#include "client/app/app_module.h"\n',
        })
        self.assertEqual((knots, problems), ([], []))


class ClientShellInTestsTest(unittest.TestCase):
    def test_the_two_rules_split_the_client_between_them(self):
        # A fixture of testing/ brings the shell to a screen's test; the
        # lines that include app/ around it are each reported by one rule.
        with tempfile.TemporaryDirectory() as d:
            write_tree(d, {f"{CLIENT}/{path}": text for path, text in {
                "testing/shell/gate_fixture.h": '#include "client/app/startup/startup.h"\n',
                "modules/vault/tests/vault_gate_test.cpp":
                    '#include "client/testing/shell/gate_fixture.h"\n'
                    '#include "client/app/session/inactivity_lock.h"\n',
                "app/tests/app_shell_test.cpp": '#include "client/app/app_module.h"\n',
                "app/session/inactivity_lock.cpp": '#include "client/app/session/inactivity_lock.h"\n',
                "modules/vault/vault_module.cpp": '#include "client/app/app_navigator.h"\n',
            }.items()})
            self.assertEqual(client_test_files(d), ["modules/vault/tests/vault_gate_test.cpp"])
            tests, product = check_client_test_app_layer(d), check_client_app_layer(d)
        self.assertEqual(len(tests), 1, tests)
        self.assertTrue(tests[0].startswith(f"{CLIENT}/modules/vault/tests/vault_gate_test.cpp:2: "))
        self.assertEqual(len(product), 1, product)
        self.assertTrue(product[0].startswith(f"{CLIENT}/modules/vault/vault_module.cpp:1: "))


class RunnerPrefixTest(unittest.TestCase):
    RUNNER_FILES = {
        "runner/services/file_dialog_service.h": "#pragma once\n",
        "runner/platform/colour_scheme.h": "#pragma once\n",
        "apps/core/src/foundation/platform/colour_scheme.h": "#pragma once\n",
    }

    def check(self, includer, line):
        with tempfile.TemporaryDirectory() as d:
            write_tree(d, {**self.RUNNER_FILES, includer: f"{line}\n"})
            return check_runner_prefix(d)

    def test_each_include(self):
        cases = [
            ("runner/services/file_dialog_service.cpp", '#include "services/file_dialog_service.h"', True),
            ("apps/client/app/platform/system_colour_scheme.cpp", '#include "platform/colour_scheme.h"', True),
            ("runner/tests/x_test.cpp", '#include "services/file_dialog_service.h"', True),
            ("apps/client/app/app_module.cpp", '#include "runner/services/file_dialog_service.h"', False),
            # Another component's folder of the same name, beside the includer.
            ("apps/core/src/foundation/theme.cpp", '#include "platform/colour_scheme.h"', False),
            # A name the runner does not have.
            ("apps/client/app/x.cpp", '#include "log/startup_log.h"', False),
        ]
        for includer, line, expected in cases:
            with self.subTest(includer=includer, line=line):
                problems = self.check(includer, line)
                self.assertEqual(bool(problems), expected, problems)
                if expected:
                    self.assertTrue(problems[0].startswith(f"{includer}:1: "), problems)


class RealTreeTest(unittest.TestCase):
    def test_the_client_keeps_its_layers(self):
        self.assertEqual(check_client_app_layer(), [])
        self.assertEqual(check_client_test_app_layer(), [])
        self.assertEqual(check_client_foundation_layer(), [])
        self.assertEqual(check_client_screens(), [])
        self.assertEqual(client_knots(), [])

    def test_the_runner_is_included_through_its_prefix(self):
        self.assertEqual(check_runner_prefix(), [])

    def test_the_real_client_is_read(self):
        # A moved folder would otherwise pass with nothing read: the client's
        # product files are there, and the screens still embed one another.
        self.assertGreater(len(client_product_files()), 300)
        embeds = [name for rel, _, name in client_includes()
                  if rel.startswith(SCREENS) and name.startswith(SCREENS)
                  and rel.split("/")[3] != name.split("/")[3]]
        self.assertGreater(len(embeds), 5)

    def test_the_real_client_tests_are_read(self):
        self.assertGreater(len(client_test_files()), 100)


if __name__ == "__main__":
    unittest.main()
