"""Runs of the report screens through the seeder and the host.

A case seeds a fresh data folder with report_log_seed, runs
procedure_screens_host on it under faketime (the day the case is about, at
10:00 UTC) and reads back the host's JSON dump, its frame and its exported
files. The two programs' paths come from the command line:

    python3 CASES.py --seed SEEDER --host HOST [--artifacts DIR] [unittest args]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SEED = None
HOST = None
ARTIFACTS = None


def _parse():
    global SEED, HOST, ARTIFACTS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--seed", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--artifacts")
    known, rest = parser.parse_known_args()
    SEED, HOST, ARTIFACTS = known.seed, known.host, known.artifacts
    return rest


class HostCase(unittest.TestCase):
    """A case with its own temporary folder; seed() and show() run the tools."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="report-host-")

    def tearDown(self):
        # The seeded data is private; a read-only folder made by a case is
        # opened again so that it can go.
        for root, dirs, _ in os.walk(self.folder):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o700)
        shutil.rmtree(self.folder, ignore_errors=True)

    def seed(self, log, profile=True, name="data"):
        data = os.path.join(self.folder, name)
        args = [SEED, data, "--log", log] + ([] if profile else ["--no-profile"])
        subprocess.run(args, check=True, timeout=300)
        return data

    def show(self, data, route, today, size="1440x900", theme=None, tab=None,
             export=None, save_dir=None, grab=None):
        """The host's dump of `route` on `today` (YYYY-MM-DD)."""
        dump = os.path.join(self.folder, "dump.json")
        args = [HOST, data, "--route", route, "--size", size, "--dump", dump]
        if theme:
            args += ["--theme", theme]
        if tab is not None:
            args += ["--tab", str(tab)]
        if export:
            args += ["--export", export, "--save-dir", save_dir]
        if grab and ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            args += ["--grab", os.path.join(ARTIFACTS, grab + ".png")]
        # libfaketime preloaded directly: faketime's wrapper keeps a
        # semaphore per process in /dev/shm and refuses to start when one of
        # a killed process is left under its number.
        env = dict(os.environ, TZ="UTC", FAKETIME_DONT_FAKE_MONOTONIC="1",
                   LD_PRELOAD=_faketime_library(), FAKETIME="@%s 10:00:00" % today)
        done = subprocess.run(args, env=env, timeout=300, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(dump, encoding="utf-8") as f:
            return json.load(f)


def _faketime_library():
    for folder in ("/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/faketime"):
        path = os.path.join(folder, "libfaketime.so.1")
        if os.path.exists(path):
            return path
    raise unittest.SkipTest("libfaketime is not installed")


def main():
    rest = _parse()
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)
