"""A ctypes host that exits with work in flight exits cleanly.

Runs exiting_host.py a number of times for each case, a few at once, each
on a data folder of its own, and expects status 0 and no failure text on
standard error from every run: without the shutdown callback, with replies
and a stream in flight, then with four threads of the host still calling
list_procedures as well; and that last host calling the shutdown callback
at its exit, as the host's duty is. ORVANE_CORE names the library;
HOST_EXIT_RUNS, when set, the number of runs of every case (for a longer
measurement by hand).
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import unittest

RUNS = os.environ.get("HOST_EXIT_RUNS")
AT_ONCE = 3
HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exiting_host.py")
# (what is in flight at the exit, threads of the host still calling, the
# host's own arguments after them, runs)
CASES = (("replies and a stream", 0, [], 50),
         ("replies, a stream and four threads calling list_procedures", 4, [], 20),
         ("the same, the shutdown callback called at the exit", 4, ["shutdown"], 20))


def run_host(folder, n, callers, arguments):
    return subprocess.run([sys.executable, HOST, os.environ["ORVANE_CORE"],
                           os.path.join(folder, "run-%d" % n), str(callers)] + arguments,
                          capture_output=True, text=True, timeout=120)


class HostExit(unittest.TestCase):
    def test_every_run_exits_cleanly_with_work_in_flight(self):
        for in_flight, callers, arguments, count in CASES:
            count = int(RUNS) if RUNS else count
            with self.subTest(in_flight=in_flight), tempfile.TemporaryDirectory() as folder:
                with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                    runs = list(pool.map(lambda n: run_host(folder, n, callers, arguments),
                                         range(count)))
                failed = ["run %d: status %d, %s" % (n, run.returncode, run.stderr.strip()[-300:])
                          for n, run in enumerate(runs)
                          if run.returncode != 0 or "FATAL" in run.stderr
                          or "terminate" in run.stderr]
                print("\n%s: %d of %d runs exited cleanly"
                      % (in_flight, count - len(failed), count), file=sys.stderr)
                self.assertEqual(failed, [])


if __name__ == "__main__":
    unittest.main()
