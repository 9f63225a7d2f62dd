"""2 to 5 devices with random concurrent edits and healed partitions reach
the same heads, and every replica's saved bytes load in the reference
engine with those heads and byte-identical canonical JSON."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import sync_bed

NODE = os.environ.get("NODE", "node")
NODE_MODULES = os.environ.get("TAVREL_NODE_MODULES", "")
HERE = os.path.dirname(os.path.abspath(__file__))


def reference_replicas(out):
    """Each saved replica as the reference engine loads it."""
    entry = os.path.join(NODE_MODULES, "@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js")
    done = subprocess.run([NODE, os.path.join(HERE, "replicas.mjs"), out], capture_output=True,
                          text=True, timeout=120, env={**os.environ, "AUTOMERGE_ENTRY": entry})
    if done.returncode != 0:
        raise AssertionError(f"the reference could not load the replicas: {done.stderr}")
    return json.loads(done.stdout)


class Converge(unittest.TestCase):
    def check_replicas(self, out, summary):
        replicas = reference_replicas(out)
        self.assertEqual(sorted(replicas), summary["devices"])
        first = replicas[summary["devices"][0]]
        self.assertEqual(sorted(first), sorted(sync_bed.DOCUMENTS))
        for name in sync_bed.DOCUMENTS:
            # Our heads are the reference's heads of our bytes.
            self.assertEqual(first[name]["heads"], summary["heads"][name], name)
        for device, documents in replicas.items():
            for name in sync_bed.DOCUMENTS:
                self.assertEqual(documents[name], first[name], f"{device} {name}")
        # The edits reached the journal: not an empty log.
        self.assertIn("Nom", first["procedure_log.entries"]["json"])

    def test_devices_converge_through_the_command_line(self):
        count = int(os.environ.get("SYNC_BED_DEVICES", "0"))
        for devices in ([count] if count else [2, 3, 4, 5]):
            with self.subTest(devices=devices), tempfile.TemporaryDirectory() as out:
                done = subprocess.run(
                    [sys.executable, os.path.join(HERE, "sync_bed.py"), "--devices", str(devices),
                     "--edits", "12", "--seed", str(devices), "--out", out, "--partitions", "2"],
                    capture_output=True, text=True, timeout=600)
                self.assertEqual(done.returncode, 0, done.stderr)
                summary = json.loads(done.stdout)
                for device in summary["devices"]:
                    for name in sync_bed.DOCUMENTS:
                        self.assertTrue(os.path.isfile(os.path.join(out, device, name + ".bin")))
                self.check_replicas(out, summary)


if __name__ == "__main__":
    unittest.main()
