"""A ctypes host that exits without the shutdown callback exits cleanly.

Runs exiting_host.py RUNS times, a few at once, each on a data folder of its
own, and expects status 0 and no failure text on standard error from every
run. ORVANE_CORE names the library.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import unittest

RUNS = 50
AT_ONCE = 3
HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exiting_host.py")


def run_host(folder, n):
    return subprocess.run([sys.executable, HOST, os.environ["ORVANE_CORE"],
                           os.path.join(folder, "run-%d" % n)],
                          capture_output=True, text=True, timeout=120)


class HostExit(unittest.TestCase):
    def test_every_run_exits_cleanly_with_replies_in_flight(self):
        with tempfile.TemporaryDirectory() as folder:
            with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                runs = list(pool.map(lambda n: run_host(folder, n), range(RUNS)))
        failed = ["run %d: status %d, %s" % (n, run.returncode, run.stderr.strip()[-300:])
                  for n, run in enumerate(runs)
                  if run.returncode != 0 or "FATAL" in run.stderr
                  or "terminate" in run.stderr]
        self.assertEqual(failed, [])


if __name__ == "__main__":
    unittest.main()
