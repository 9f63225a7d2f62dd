"""Devices of one vault in processes of their own: sightings and the
connections they leave, the threads of a device, the links after a
partition whose dials went unanswered, the beacon's tag against
@noble/hashes, a tampering proxy, a device killed during its first sync,
erase everywhere, the removal and the reset of a device, the items of
the status and remote-change streams, a device unlocked again while
sync runs, and a device whose disk is full during its first sync."""

import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import sync_bed
from sync_bed import DOCUMENTS, Bed, BedError
from test_sync_bed_converge import reference_replicas

NODE = os.environ.get("NODE", "node")
NODE_MODULES = os.environ.get("TAVREL_NODE_MODULES", "")
SQLITE3 = os.environ.get("SQLITE3", "sqlite3")
HERE = os.path.dirname(os.path.abspath(__file__))
BEACON_KEY_CONTEXT = "tavrel 2026-12 peer beacon auth key v1"


def eventually(condition, timeout=60, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} did not hold within {timeout} s")
        time.sleep(0.2)


def established(local, peer):
    """Established TCP connections from address `local` to address `peer`."""
    out = subprocess.run(["ss", "-tnH", "state", "established"], capture_output=True, text=True,
                         check=True).stdout
    count = 0
    for line in out.splitlines():
        fields = line.split()
        # Recv-Q Send-Q Local:Port Peer:Port
        if len(fields) >= 4 and fields[2].rsplit(":", 1)[0] == local \
                and fields[3].rsplit(":", 1)[0] == peer:
            count += 1
    return count


def listening_ports(address):
    out = subprocess.run(["ss", "-tlnH"], capture_output=True, text=True, check=True).stdout
    return {int(f.split()[3].rsplit(":", 1)[1]) for f in out.splitlines()
            if f.split()[3].rsplit(":", 1)[0] == address}


def threads(pid):
    """The names of a process's threads."""
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                names.append(f.read().strip())
        except FileNotFoundError:
            pass
    return names


def connected_peers(device):
    status = device.status()
    return status["peers"] if status["phase"] == "connected" else 0


def check_loads_alike(test, out, devices):
    replicas = reference_replicas(out)
    first = replicas[devices[0].name]
    for device in devices[1:]:
        test.assertEqual(replicas[device.name], first, device.name)


class Connections(unittest.TestCase):
    def test_twenty_mutual_sightings_leave_one_connection_per_pair(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 3, proxied=False) as bed:
            bed.pair()
            for _ in range(20):
                bed.sight_all()
            bed.wait_quiet()
            for device in bed.devices:
                eventually(lambda: connected_peers(device) == 2, what=f"{device.name} connected")
            # Let redials of refused duplicates settle, then count both ways.
            time.sleep(4)
            for a in bed.devices:
                for b in bed.devices:
                    if a is b:
                        continue
                    with self.subTest(pair=(a.name, b.name)):
                        both = established(a.host, b.host) + established(b.host, a.host)
                        # One connection has an end on each address.
                        self.assertEqual(both, 2)

    def test_threads_stay_the_same_with_four_peers(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 5, proxied=False) as bed:
            bed.pair()
            hub = bed.devices[0]
            bed.sight(1, 0)
            eventually(lambda: connected_peers(hub) == 1, what="one peer")
            bed.wait_quiet(among=[0, 1])
            time.sleep(1)
            with_one = threads(hub.pid)
            for i in (2, 3, 4):
                bed.sight(i, 0)
            eventually(lambda: connected_peers(hub) == 4, what="four peers")
            bed.wait_quiet()
            time.sleep(1)
            with_four = threads(hub.pid)
            self.assertEqual(with_four.count("orvane-sync"), 2, with_four)
            self.assertEqual(len(with_four), len(with_one), (with_one, with_four))


    def test_a_stalled_first_handshake_is_redialled_without_a_new_sighting(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2) as bed:
            bed.pair()
            dialler, listener = bed.devices
            proxy = bed.proxy(0, 1)
            # Nothing reaches the dialler until the release, so its first
            # handshake runs out of time.
            proxy.hold_after(0)
            bed.sight(0, 1)  # the only sighting of the whole case
            eventually(lambda: proxy.accepted == 1, what="the first connection")
            eventually(lambda: established(dialler.host, proxy.address[0]) == 0,
                       what="the stalled connection given up")
            self.assertEqual(connected_peers(dialler), 0)
            proxy.release()
            eventually(lambda: connected_peers(dialler) == 1 and connected_peers(listener) == 1,
                       what="both connected")
            # Joined by the redial's one attempt, not by a new sighting.
            self.assertEqual(proxy.accepted, 2)


def linked_pairs(bed):
    """The pairs of devices (by index) each of which lists the other as
    connected."""
    connected = [{d["id"] for d in device.call("linked")["devices"] if d["connected"]}
                 for device in bed.devices]
    return {(a, b) for a in range(len(bed.devices)) for b in range(a + 1, len(bed.devices))
            if bed.devices[b].device_id in connected[a]
            and bed.devices[a].device_id in connected[b]}


# A device redials a failed address at the latest this long after its last
# failure (the last step of the redial schedule), and a link needs at most
# a handshake's time limit more to open its session.
LONGEST_REDIAL = 60
HANDSHAKE_LIMIT = 5


class HealedPartition(unittest.TestCase):
    DEVICES = 8

    def test_every_pair_links_again_after_its_dials_went_unanswered(self):
        """Two halves of eight devices lose their links, and every dial from
        one half to the other goes unanswered and runs out of time, as
        towards peers whose firewalls still ask; once answered again, every
        pair is linked without a new sighting within the longest redial and
        a handshake."""
        with tempfile.TemporaryDirectory() as root, Bed(root, self.DEVICES) as bed:
            bed.pair()
            bed.sight_all()  # the only sightings of the whole case
            every_pair = {(a, b) for a in range(self.DEVICES)
                          for b in range(a + 1, self.DEVICES)}
            eventually(lambda: linked_pairs(bed) == every_pair, timeout=180,
                       what="every pair linked")
            halves = (range(self.DEVICES // 2), range(self.DEVICES // 2, self.DEVICES))
            across = [(a, b) for a in halves[0] for b in halves[1]]
            across += [(b, a) for a, b in across]
            bed.partition(halves, unanswered=True)

            # The devices dial across again, and the dials wait unanswered
            # until they give up: one at least for every pair apart.
            dials = {(a, b): (bed.devices[a].host, bed.proxies[(a, b)].address)
                     for a, b in across}
            apart = {tuple(sorted(pair)) for pair in across}
            waited, given_up = set(), set()

            def a_dial_given_up_for_every_pair_apart():
                waiting = sync_bed.waiting_dials()
                for pair, dial in dials.items():
                    if dial in waiting:
                        waited.add(pair)
                    elif pair in waited:
                        given_up.add(tuple(sorted(pair)))
                return given_up == apart

            eventually(a_dial_given_up_for_every_pair_apart, timeout=120,
                       what="a dial across the halves unanswered, then given up, for every pair")
            self.assertEqual(linked_pairs(bed), every_pair - apart)

            bed.heal()
            healed = time.monotonic()
            eventually(lambda: linked_pairs(bed) == every_pair,
                       timeout=LONGEST_REDIAL + HANDSHAKE_LIMIT,
                       what="every pair linked again after the heal")
            print(f"\nevery pair linked again {time.monotonic() - healed:.1f} s after the heal",
                  file=sys.stderr)


class Beacon(unittest.TestCase):
    def test_beacon_tag_is_the_reference_keyed_hash(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 1, proxied=False) as bed:
            device = bed.devices[0]
            made = device.call("create")
            self.assertIsNone(device.call("beacon")["beacon"])
            device.call("sync on")
            beacon = device.beacon()
            self.assertEqual(beacon["type"], "_tavrel._tcp")
            self.assertRegex(beacon["name"], r"^[0-9a-f]{16}$")
            self.assertIn(beacon["port"], listening_ports(device.host))
            attributes = dict(beacon["attributes"])
            self.assertEqual(sorted(attributes), ["n", "t", "v"])
            self.assertEqual(attributes["v"], "1")
            self.assertRegex(attributes["n"], r"^[0-9a-f]{32}$")
            done = subprocess.run(
                [NODE, os.path.join(HERE, "beacon_tag.mjs"), made["master_key"],
                 BEACON_KEY_CONTEXT, attributes["n"], str(beacon["port"])],
                capture_output=True, text=True, timeout=60, check=True,
                env={**os.environ, "NOBLE_HASHES": os.path.join(NODE_MODULES, "@noble/hashes")})
            self.assertEqual(attributes["t"], done.stdout)
            device.call("sync off")
            eventually(lambda: device.call("beacon")["beacon"] is None, what="no beacon when off")


def first_link_end(device, timeout=60):
    """The first link end the device reports (waiting for one)."""
    ends = []
    eventually(lambda: ends.extend(device.call("link_ends")["ends"]) or ends, timeout=timeout,
               what=f"a link end on {device.name}")
    return ends[0]


class Tampering(unittest.TestCase):
    def test_a_damaged_frame_ends_the_link_and_the_redial_converges(self):
        for kind in sync_bed.FRAME_KINDS:
            with self.subTest(kind=kind), tempfile.TemporaryDirectory() as root, \
                    Bed(os.path.join(root, "devices"), 2) as bed:
                bed.pair()
                a, b = bed.devices
                for i, device in enumerate(bed.devices):
                    device.call(f"edit {i + 7} 6")
                proxy = bed.proxy(1, 0)
                # Past the handshake: a frame of the open session.
                proxy.tamper(kind, 5)
                bed.sight(1, 0)
                self.assertTrue(proxy.tampered.wait(60), "the frame was never reached")
                # The damaged link ends and a new one is dialled.
                eventually(lambda: proxy.accepted >= 2, timeout=60, what="a redial")
                # Each side's first link is the damaged one, and each ends it
                # with 255: A, which received the damage, and B, which sees
                # its connection go.
                for device, inbound, peer in ((a, True, b), (b, False, a)):
                    end = first_link_end(device)
                    self.assertEqual((end["inbound"], end["peer"], end["outcome"]),
                                     (inbound, peer.device_id, 255), device.name)
                bed.wait_quiet()
                bed.save(root)
                check_loads_alike(self, root, bed.devices)


def error_code(answer):
    """The CoreError code of a refused command, or None."""
    match = re.match(r"error (\d+)", answer.get("error", ""))
    return int(match.group(1)) if match else None


DEVICES_AWAY, ERASE_UNCONFIRMED, LOCKED = 39, 40, 3
# Seconds the linked devices get to confirm an erase.
ERASE_LIMIT = 20


def journal_of(device, root):
    """The reference's canonical JSON of a device's journal document."""
    out = os.path.join(root, "journal-" + device.name + "-" + str(time.monotonic_ns()))
    device.call("save " + os.path.join(out, device.name))
    return reference_replicas(out)[device.name]["procedure_log.entries"]["json"]


class EraseEverywhere(unittest.TestCase):
    def linked_bed(self, root):
        bed = Bed(root, 3, proxied=False)
        bed.pair()
        for i, device in enumerate(bed.devices):
            device.call(f"fill {2 + i}")
        bed.sight_all()
        bed.wait_quiet()
        for device in bed.devices:
            eventually(lambda: connected_peers(device) == 2, what=f"{device.name} connected")
        return bed

    def test_all_connected_erases_every_journal_and_wipes_the_caller(self):
        with tempfile.TemporaryDirectory() as root, self.linked_bed(root) as bed:
            caller, *peers = bed.devices
            self.assertIn("Nom", journal_of(peers[0], root))
            caller.call("erase", timeout=60)
            for peer in peers:
                self.assertNotIn("Nom", journal_of(peer, root), peer.name)
            # The caller's store is wiped: no vault, no session.
            self.assertEqual(error_code(caller.call("status", check=False)), LOCKED)

    def test_erase_refused_when_a_device_is_away_or_silent(self):
        # The bounds come from the erase's own 20 s limit, not from how fast
        # this machine is: a frozen device is waited for the whole limit; a
        # device away is refused, and a device killed during the wait ends
        # it, each without waiting for the limit.
        cases = [
            # (name, what happens to the third device, the code, whether the
            # answer waits for the limit, whether data was erased)
            ("down", "reap", DEVICES_AWAY, False, False),
            ("frozen", "stop", ERASE_UNCONFIRMED, True, True),
            ("killed during the wait", "kill later", ERASE_UNCONFIRMED, False, True),
        ]
        for name, action, code, waits, erased in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root, \
                    self.linked_bed(root) as bed:
                caller, other, third = bed.devices
                if action == "reap":
                    third.reap()
                    eventually(lambda: connected_peers(caller) == 1, what="the third gone")
                else:
                    third.kill(signal.SIGSTOP)
                started = time.monotonic()
                caller.send("erase")
                if action == "kill later":
                    # The wait has begun once the caller has erased its data
                    # and pushed it: the other device's journal is empty.
                    eventually(lambda: "Nom" not in journal_of(other, root),
                               what="the erase on the other device")
                    third.kill(signal.SIGKILL)
                answer = caller.receive(60)
                took = time.monotonic() - started
                self.assertFalse(answer["ok"])
                self.assertEqual(error_code(answer), code, answer)
                if waits:
                    self.assertGreaterEqual(took, ERASE_LIMIT)
                else:
                    self.assertLess(took, ERASE_LIMIT)
                # Neither wipes: the caller keeps its vault and session.
                caller.call("status")
                self.assertEqual("Nom" in journal_of(caller, root), not erased)
                if not erased:
                    self.assertIn("Nom", journal_of(other, root))


class Removal(unittest.TestCase):
    def test_a_removed_device_learns_it_and_an_older_copy_is_refused(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = bed.devices
            bed.pair()
            bed.sight(1, 0)
            eventually(lambda: connected_peers(a) == 1 and connected_peers(b) == 1,
                       what="connected")
            bed.wait_quiet()
            # A copy of B's directory from before its removal.
            b.reap()
            old = os.path.join(root, "b-before")
            shutil.copytree(b.directory, old)
            b.restart()
            bed.sight(1, 0)
            eventually(lambda: connected_peers(a) == 1, what="B back")
            devices = a.call("linked")["devices"]
            linked_b = [d for d in devices if d["id"] == b.device_id]
            self.assertTrue(linked_b and linked_b[0]["connected"], devices)
            eventually(lambda: [d for d in a.call("linked")["devices"]
                                if d["id"] == b.device_id][0]["last_synced_at"] is not None,
                       what="a last sync time")

            b.call("link_ends")
            a.call("remove " + b.device_id)
            started = time.monotonic()
            eventually(lambda: b.status()["phase"] == "removed", timeout=30, what="B removed")
            took = time.monotonic() - started
            print(f"\nB shows removed after {took:.2f} s", file=sys.stderr)
            # B learnt it at once, from A's Close 0 on the running link, not
            # from the verdict 0 of a redial some seconds later (which would
            # come after that link ended with 255).
            end = first_link_end(b)
            self.assertEqual((end["inbound"], end["peer"], end["outcome"]),
                             (False, a.device_id, 0))
            # After a restart the engine reads the removal before it does
            # anything else: its status goes from the state before its first
            # step straight to removed, never searching or connected.
            b.restart()
            items = []
            eventually(lambda: items.extend(b.call("status_items")["items"]) or
                       (items and items[-1] != "end" and
                        sync_bed.PHASES[items[-1]["phase"]] == "removed"),
                       what="B removed after its restart")
            self.assertLessEqual({sync_bed.PHASES[item["phase"]] for item in items},
                                 {"disabled", "removed"}, items)
            b.reap()

            # The older copy dials A, gets verdict 0 and marks itself
            # removed; A is not marked.
            copy = sync_bed.Device("b-copy", old, f"{bed.prefix}.30")
            bed.devices.append(copy)
            copy.call("unlock")
            self.assertNotEqual(copy.status()["phase"], "removed")
            beacon = a.beacon()
            attributes = " ".join(f"{k}={v}" for k, v in beacon["attributes"])
            copy.call(f"sight {beacon['port']} {a.host} {attributes}")
            eventually(lambda: copy.status()["phase"] == "removed", timeout=30,
                       what="the copy removed")
            time.sleep(1)
            self.assertIn(a.status()["phase"], ("searching", "connected"))


def sight_advertisement(dialler, listener, beacon):
    attributes = " ".join(f"{k}={v}" for k, v in beacon["attributes"])
    dialler.call(f"sight {beacon['port']} {listener.host} {attributes}")


def sight_until_connected(dialler, listener, timeout=30):
    """Reports each advertisement `listener` publishes to `dialler`, as the
    LAN browser does, until both say they are connected."""
    reported = None

    def connected():
        nonlocal reported
        beacon = listener.call("beacon")["beacon"]
        if beacon is not None and beacon != reported:
            reported = beacon
            sight_advertisement(dialler, listener, beacon)
        return connected_peers(dialler) == 1 and connected_peers(listener) == 1

    eventually(connected, timeout=timeout, what=f"{dialler.name} and {listener.name} connected")


class Relock(unittest.TestCase):
    """A device locked and unlocked again (or unlocked twice) while sync
    runs: its links and listener end with the old session, the new session
    advertises a new port, and the two devices converge again. The sighting
    of the advertisement from before `sync on` (whose listener that command
    closes) is reported first and must not hold the later one back."""

    def test_devices_converge_after_each_way_of_unlocking_again(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = bed.devices
            bed.pair()
            sight_until_connected(a, b)
            for turn, again in enumerate((["lock", "unlock"], ["unlock"], ["lock", "unlock"])):
                with self.subTest(turn=turn, again=again):
                    old_port = b.call("beacon")["beacon"]["port"]
                    for command in again:
                        b.call(command)
                    eventually(lambda: connected_peers(a) == 0, timeout=30,
                               what="A without B")
                    eventually(lambda: old_port not in listening_ports(b.host), timeout=30,
                               what="B's old listener closed")
                    self.assertEqual(established(a.host, b.host) + established(b.host, a.host),
                                     0, "a link of the old session is left")
                    # The engine of the new session already runs (sync was on);
                    # `sync on` restarts its transports.
                    before = b.beacon()
                    b.call("sync on")
                    sight_advertisement(a, b, before)
                    sight_until_connected(a, b)
                    a.call(f"edit {turn * 2 + 1} 5")
                    b.call(f"edit {turn * 2 + 2} 5")
                    bed.wait_quiet(timeout=60, resight=1e9)
                    time.sleep(1)
                    self.assertEqual(established(a.host, b.host) + established(b.host, a.host),
                                     2, "one connection between A and B")


class Streams(unittest.TestCase):
    def test_status_items_from_off_to_connected_and_back_each_once(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = bed.devices
            bed.pair(sync=False)
            for device in bed.devices:
                device.call("sync on")
            bed.sight(1, 0)
            eventually(lambda: a.status()["last_sync"] is not None, what="a last sync")
            a.call("sync off")
            eventually(lambda: a.status()["phase"] == "disabled", what="disabled again")
            a.call("lock")
            items = []
            eventually(lambda: items.extend(a.call("status_items")["items"]) or
                       (items and items[-1] == "end"), what="the end of the stream")
            self.assertNotIn("bad", items)
            self.assertEqual(items.count("end"), 1)
            items = items[:-1]
            for before, after in zip(items, items[1:]):
                self.assertNotEqual(before, after, "an item repeated")
            phases = [sync_bed.PHASES[item["phase"]] for item in items]
            collapsed = [p for i, p in enumerate(phases) if i == 0 or phases[i - 1] != p]
            self.assertEqual(collapsed, ["disabled", "searching", "connected", "disabled"], items)
            connected = [item for item in items if sync_bed.PHASES[item["phase"]] == "connected"]
            self.assertTrue(all(item["peers"] == 1 for item in connected), connected)
            synced = [item["last_sync"] for item in connected if item["last_sync"] is not None]
            self.assertTrue(synced, connected)
            # Milliseconds since 1970, within the last minutes.
            self.assertLess(abs(time.time() * 1000 - synced[-1]), 300_000)
            self.assertEqual((items[0]["peers"], items[0]["last_sync"]), (0, None))


def drained_remote_items(device, expected=(), timeout=60):
    """The remote-change items of `device`: waits until every name in
    `expected` came, then takes what else arrives within a second."""
    items = []
    eventually(lambda: items.extend(device.call("remote_items")["items"]) or
               set(expected) <= set(items), timeout=timeout,
               what=f"{sorted(expected)} on {device.name}'s remote changes")
    time.sleep(1)
    items.extend(device.call("remote_items")["items"])
    return items


def changed_documents(before, after):
    return {name for name in DOCUMENTS if before[name] != after[name]}


class RemoteChanges(unittest.TestCase):
    def connected_pair(self, bed):
        a, b = bed.devices
        bed.pair()
        bed.sight(1, 0)
        eventually(lambda: connected_peers(a) == 1 and connected_peers(b) == 1,
                   what="connected")
        bed.wait_quiet()
        # What the first sync merged.
        for device in bed.devices:
            drained_remote_items(device)
        return a, b

    def test_only_what_a_peer_merged_is_named_and_the_stream_ends_at_lock(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = self.connected_pair(bed)
            # B's edits reach A: A names the documents they changed there.
            before = a.heads()
            b.call("edit 11 12")
            after = bed.wait_quiet()
            changed = changed_documents(before, after)
            self.assertIn("procedure_log.entries", changed)
            items = drained_remote_items(a, changed)
            self.assertEqual(set(items), changed, items)
            # A's own edits: named on B once merged there, never on A.
            before = b.heads()
            a.call("fill 3")
            after = bed.wait_quiet()
            self.assertEqual(set(drained_remote_items(b, changed_documents(before, after))),
                             changed_documents(before, after))
            self.assertEqual(a.call("remote_items")["items"], [])

            a.call("lock")
            items = []
            eventually(lambda: items.extend(a.call("remote_items")["items"]) or
                       "end" in items, what="the end of A's stream")
            self.assertEqual(items, ["end"])
            time.sleep(0.5)
            self.assertEqual(a.call("remote_items")["items"], [])

    def test_a_flood_of_merges_past_the_channel_gives_one_star(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = self.connected_pair(bed)
            # A's stream task is held in its first post while B's renames,
            # each pushed at once, are merged on A: pushes that meet one
            # still in flight go together, so 1500 renames make some 700
            # merges here, far more than the 256 announcements A's
            # subscription keeps.
            a.call("hold_remote")
            b.call("flood 1500", timeout=600)
            bed.wait_quiet()
            a.call("release_remote")
            items = drained_remote_items(a, {"*"})
            self.assertEqual(items[0], "system", items[:3])
            self.assertEqual(items.count("*"), 1, items)
            self.assertEqual(set(items), {"system", "*"})
            # At most the held item, the star and the 256 kept behind it.
            self.assertLessEqual(len(items), 258)


class Reset(unittest.TestCase):
    def test_a_connected_device_reset_is_listed_removed_by_its_peer_before_the_wipe(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 2, proxied=False) as bed:
            a, b = bed.devices
            bed.pair()
            bed.sight(1, 0)
            eventually(lambda: connected_peers(a) == 1, what="connected")
            bed.wait_quiet()
            ids = lambda: [d["id"] for d in a.call("linked")["devices"]]
            self.assertIn(b.device_id, ids())
            b.call("reset")
            # Its removal reached A before B wiped itself.
            self.assertNotIn(b.device_id, ids())
            self.assertEqual(error_code(b.call("status", check=False)), LOCKED)
            eventually(lambda: connected_peers(a) == 0, what="the link ended")
            self.assertIn(a.status()["phase"], ("searching", "connected"))


def delete_peer_states(directory):
    database = os.path.join(directory, "orvane.sqlite3")
    subprocess.run([SQLITE3, database, "DELETE FROM settings WHERE key LIKE 'sync.peer.%';"],
                   check=True, capture_output=True, timeout=60)


def bytes_to_quiet(bed, proxy, timeout=120):
    """The bytes the proxy carries from a sighting until the link has been
    silent for 3 s with both devices holding the same heads."""
    start = proxy.total_bytes()
    bed.sight(1, 0)
    bed.wait_quiet(timeout, among=[0, 1])
    last, still = proxy.total_bytes(), time.monotonic()
    deadline = still + timeout
    while time.monotonic() - still < 3:
        if time.monotonic() > deadline:
            raise AssertionError(f"the link never fell silent within {timeout} s")
        time.sleep(0.25)
        now = proxy.total_bytes()
        if now != last:
            last, still = now, time.monotonic()
    return last - start


class KilledDuringFirstSync(unittest.TestCase):
    PROCEDURES = int(os.environ.get("SYNC_BED_PROCEDURES", "5000"))

    def test_a_killed_device_recovers_without_its_stored_changes_again(self):
        with tempfile.TemporaryDirectory() as root, Bed(root, 3) as bed:
            source, killed, measure = bed.devices
            made = source.call("create")
            source.call(f"fill {self.PROCEDURES}", timeout=1200)
            for device in (killed, measure):
                device.call("restore " + made["pairing"])
            for device in bed.devices:
                device.call("sync on")

            # What a whole first sync costs, on a device that is not killed.
            full_proxy = bed.proxy(2, 0)
            bed.sight(2, 0)
            bed.wait_quiet(600, among=[0, 2])
            full = full_proxy.total_bytes()
            measure.reap()

            # The killed device's first sync is held past its middle until
            # it has stored part of the journal, then the device is killed.
            proxy = bed.proxy(1, 0)
            proxy.hold_after(full * 6 // 10)
            bed.sight(1, 0)
            eventually(lambda: killed.heads()["procedure_log.entries"], timeout=600,
                       what="part of the journal on the device to kill")
            killed.kill()
            killed.reap()
            proxy.release()
            killed.restart()
            # What the killed device had stored, and what there is, counted
            # by the reference.
            saved = os.path.join(root, "saved")
            for device in (source, killed):
                device.call("save " + os.path.join(saved, device.name))
            stored = stored_changes(saved, killed.name)
            total = stored_changes(saved, source.name)
            # A peer lacking most of a document gets it whole in one message,
            # so what was stored is all or nothing of it.
            self.assertGreater(stored, 0, "nothing was stored before the kill")
            after = bytes_to_quiet(bed, proxy, 600)
            # Resending what it held would cost about `full` again; the
            # second sync costs at most the share it lacked, plus the
            # handshake and the exchange of heads.
            lacking = 1 - stored / total
            self.assertLess(after, full * lacking + full * 0.1 + 16384, (full, stored, total, after))

            # Both restarted: the stored sync states make the catch-up cheap.
            source.restart()
            killed.restart()
            proxy = bed.proxy(1, 0)
            with_states = bytes_to_quiet(bed, proxy)
            for device in (source, killed):
                device.reap()
                delete_peer_states(device.directory)
            source.restart()
            killed.restart()
            proxy = bed.proxy(1, 0)
            without_states = bytes_to_quiet(bed, proxy)
            print(f"\nfirst sync {full} B; after the kill {after} B ({stored} of {total} changes"
                  f" stored); after both restart {with_states} B, without the peer states"
                  f" {without_states} B", file=sys.stderr)
            self.assertLess(with_states, without_states / 2, (with_states, without_states))


JOURNAL = "procedure_log.entries"


class FullDisk(unittest.TestCase):
    """A device whose data folder (a tmpfs mounted for the test) is full
    during its first sync: it takes the journal into memory, says so in its
    status and tells its peer nothing of it until it is written; written
    when room returns (or, failing that, at its quit), it is there after a
    restart with the peer gone, and a restart that lost it gets it all again
    from the peer. Mounting needs root (CI runs as root)."""

    PROCEDURES = int(os.environ.get("SYNC_BED_FULL_DISK_PROCEDURES", "3000"))

    @contextlib.contextmanager
    def mounted_folder(self, root):
        """The second device's folder of `root`, on a tmpfs of its own until
        the block ends."""
        folder = os.path.join(root, "d1")
        os.makedirs(folder)
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "tavrel-test", folder],
                              capture_output=True, text=True)
        if done.returncode != 0:
            self.skipTest(f"no tmpfs to be had: {done.stderr.strip()}")
        try:
            yield folder
        finally:
            subprocess.run(["umount", "-l", folder], capture_output=True)

    @staticmethod
    def fill(folder):
        """Writes a filler file until the folder's disk takes no more."""
        with open(os.path.join(folder, "filler"), "wb", buffering=0) as out:
            for size in (1 << 20, 4096):
                try:
                    while True:
                        out.write(b"x" * size)
                except OSError:
                    pass

    @staticmethod
    def make_room(folder):
        os.remove(os.path.join(folder, "filler"))

    def first_sync_on_a_full_disk(self, bed, folder):
        """The source's journal taken by the full device: gives its heads
        (the journal's alone: the full device's own record in `system` stays
        there, unsent, meanwhile)."""
        source, full = bed.devices
        made = source.call("create")
        source.device_id = made["device_id"]
        source.call(f"fill {self.PROCEDURES}", timeout=1200)
        full.device_id = full.call("restore " + made["pairing"])["device_id"]
        for device in bed.devices:
            device.call("sync on")
        self.fill(folder)
        bed.sight(1, 0)
        eventually(lambda: full.status()["unsaved"], timeout=120,
                   what="the changes it could not save in the full device's status")
        heads = source.heads()[JOURNAL]
        eventually(lambda: full.heads()[JOURNAL] == heads,
                   what="the journal in the full device's memory")
        status = full.status()
        self.assertEqual((status["phase"], status["syncing"]), ("connected", True), status)
        # The source does not take the full device for a holder of its data.
        self.assertTrue(source.status()["syncing"])
        self.assertIsNone(self.synced_at(source, full))
        return heads

    @staticmethod
    def synced_at(device, peer):
        """When `device` last found `peer` in sync; None also while `peer`'s
        own record has not reached it."""
        for linked in device.call("linked")["devices"]:
            if linked["id"] == peer.device_id:
                return linked["last_synced_at"]
        return None

    def test_written_when_room_returns_and_there_after_a_restart(self):
        with tempfile.TemporaryDirectory() as root, self.mounted_folder(root) as folder, \
                Bed(root, 2, proxied=False) as bed:
            source, full = bed.devices
            heads = self.first_sync_on_a_full_disk(bed, folder)
            self.make_room(folder)
            eventually(lambda: not full.status()["unsaved"], timeout=60,
                       what="the changes written once room returned")
            # Written, they go to the source, which now counts on them.
            eventually(lambda: self.synced_at(source, full) is not None,
                       what="the source finding the full device in sync")
            source.reap()
            full.restart()
            self.assertEqual(full.heads()[JOURNAL], heads)
            self.assertFalse(full.status()["unsaved"])
            source.start()
            source.call("unlock")
            bed.sight(1, 0)
            self.assertEqual(bed.wait_quiet()[JOURNAL], heads)

    def test_written_when_the_session_ends_right_after_room_returns(self):
        for end in ("quit", "lock"):
            with self.subTest(end=end), tempfile.TemporaryDirectory() as root, \
                    self.mounted_folder(root) as folder, Bed(root, 2, proxied=False) as bed:
                source, full = bed.devices
                heads = self.first_sync_on_a_full_disk(bed, folder)
                source.reap()
                self.make_room(folder)
                if end == "quit":
                    full.reap()  # a normal quit: the process ends with its vault open
                else:
                    full.call("lock")
                    full.kill()
                    full.reap()
                full.start()
                full.call("unlock")
                self.assertEqual(full.heads()[JOURNAL], heads)

    def test_a_restart_before_room_returns_gets_everything_again(self):
        with tempfile.TemporaryDirectory() as root, self.mounted_folder(root) as folder, \
                Bed(root, 2, proxied=False) as bed:
            source, full = bed.devices
            heads = self.first_sync_on_a_full_disk(bed, folder)
            full.reap()
            self.make_room(folder)
            full.start()
            full.call("unlock")
            self.assertEqual(full.heads()[JOURNAL], [])
            bed.sight(1, 0)
            self.assertEqual(bed.wait_quiet(timeout=120)[JOURNAL], heads)
            eventually(lambda: self.synced_at(source, full) is not None,
                       what="the source finding the full device in sync")


def stored_changes(root, device):
    """The changes of the procedure log's entries held in a saved replica."""
    entry = os.path.join(NODE_MODULES,
                         "@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js")
    script = ("const A = await import(process.env.AUTOMERGE_ENTRY);"
              "const fs = await import('node:fs');"
              "const d = A.load(new Uint8Array(fs.readFileSync(process.argv[1])));"
              "process.stdout.write(String(A.getAllChanges(d).length));")
    done = subprocess.run([NODE, "--input-type=module", "-e", script,
                           os.path.join(root, device, "procedure_log.entries.bin")],
                          capture_output=True, text=True, timeout=120, check=True,
                          env={**os.environ, "AUTOMERGE_ENTRY": entry})
    return int(done.stdout)


if __name__ == "__main__":
    unittest.main()
