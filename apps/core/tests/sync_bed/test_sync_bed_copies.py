"""Copies of one device's data folder: a copy started beside its original,
histories that builds before the per-opening actors forked that way, and a
folder restored from a backup on a later day. Every device ends with the
same heads, every acknowledged save on every device, and documents the
reference engine loads."""

import os
import re
import shutil
import tempfile
import unittest

import sync_bed
from sync_bed import DOCUMENTS, Bed
from test_sync_bed_converge import reference_replicas

FAKETIME = os.environ.get("FAKETIME_LIBRARY",
                          "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1")


def days_ahead(days):
    """The environment of a device whose wall clock runs `days` ahead (its
    monotonic clock, which paces the sync engine, is left alone)."""
    return {"LD_PRELOAD": FAKETIME, "FAKETIME": f"+{days}d", "DONT_FAKE_MONOTONIC": "1"}


def copy_folder(device, to):
    """A copy of `device`'s data folder, taken while its process is stopped
    (as a backup or a copy to another computer is), then the device again."""
    device.reap()
    shutil.copytree(device.directory, to)
    device.restart()


def entries_json(replica):
    return replica["procedure_log.entries"]["json"]


class CopiedFolders(unittest.TestCase):
    def check_replicas(self, bed, out, saved):
        """Saves every running device, checks that the reference engine loads
        each of their documents alike, and that the journal holds, for each
        tag of `saved`, as many procedures named Nom<tag><number> as that
        count (the procedures `fill` saved with that tag)."""
        running = [d.name for d in bed.devices if d.alive()]
        for device in bed.devices:
            if device.alive():
                device.call("save " + os.path.join(out, device.name))
        replicas = reference_replicas(out)
        self.assertEqual(sorted(replicas), sorted(running))
        first = replicas[running[0]]
        for device in running[1:]:
            for name in DOCUMENTS:
                self.assertEqual(replicas[device][name], first[name], f"{device} {name}")
        for tag, count in saved.items():
            names = set(re.findall(rf'"val":"(Nom{tag}\d+)"', entries_json(first)))
            self.assertEqual(len(names), count, f"{tag}: {sorted(names)}")

    def run_copy_beside_its_original(self, root, earlier_build):
        with Bed(root, 3, proxied=False) as bed:
            a, b, c = bed.devices
            bed.pair()
            bed.sight_all()
            bed.wait_quiet()
            copy_folder(b, os.path.join(root, "twin"))
            twin = sync_bed.Device("twin", os.path.join(root, "twin"), f"{bed.prefix}.30")
            bed.devices.append(twin)
            twin.call("unlock")
            if earlier_build:
                # Both copies write under the device id, as earlier builds
                # did: their histories fork for good.
                b.call("device_actor")
                twin.call("device_actor")
            # The original goes on syncing with a and c; the copy, apart,
            # is edited too (the same records among them), and each saves
            # new procedures last.
            bed.sight_all(among=[0, 1, 2])
            b.call("edit 7 10")
            twin.call("edit 7 10")
            b.call("fill 4 Orig")
            twin.call("fill 4 Twin")
            bed.wait_quiet(among=[0, 1, 2])
            # The copy meets the third device beside its original. The two
            # are one device to their peers, which link with one of them at
            # a time: the copy syncs once the original is switched off, and
            # the original once the copy is.
            bed.sight(3, 2)
            bed.wait_quiet(among=[0, 1, 2])
            b.reap()
            bed.sight_all(among=[0, 2, 3])
            bed.wait_quiet(among=[0, 2, 3])
            twin.reap()
            b.restart()
            bed.sight_all(among=[0, 1, 2])
            bed.wait_quiet(among=[0, 1, 2])
            out = os.path.join(root, "out")
            self.check_replicas(bed, out, {"Orig": 4, "Twin": 4})

    def test_a_copy_started_beside_its_original_converges_with_a_third_device(self):
        with tempfile.TemporaryDirectory() as root:
            self.run_copy_beside_its_original(root, earlier_build=False)

    def test_histories_forked_by_an_earlier_build_heal_at_the_next_meeting(self):
        with tempfile.TemporaryDirectory() as root:
            self.run_copy_beside_its_original(root, earlier_build=True)

    def test_a_folder_restored_on_a_later_day_converges_without_an_edit(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = bed.devices
            bed.pair()
            bed.sight_all()
            bed.wait_quiet()
            backup = os.path.join(root, "backup")
            copy_folder(b, backup)
            # The next day b is used (its opening records the day), and what
            # it saved reaches a.
            for device in (a, b):
                device.env = days_ahead(1)
                device.restart()
            bed.sight_all()
            b.call("fill 3 Lost")
            bed.wait_quiet()
            # Then its disk fails, and the backup is restored in its place a
            # day later: opening it records that day again, nothing else.
            b.reap()
            shutil.rmtree(b.directory)
            shutil.copytree(backup, b.directory)
            for device in (a, b):
                device.env = days_ahead(2)
                device.restart()
            bed.sight_all()
            bed.wait_quiet()
            self.check_replicas(bed, os.path.join(root, "out"), {"Lost": 3})


if __name__ == "__main__":
    unittest.main()
