#!/usr/bin/env python3
"""The foundation's layer check on small trees, and on the real one: which
includes it reports, and that it reads the folder it guards."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from check_include_prefixes import source_files  # noqa: E402
from check_includes import FOUNDATION, ROOT, check_foundation_layer  # noqa: E402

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


if __name__ == "__main__":
    unittest.main()
