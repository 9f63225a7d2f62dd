"""Peer links between processes over loopback TCP: A creates a vault, B
restores it from A's recovery code, C has a vault of its own."""

import os
import tempfile
import time
import unittest

from link_peer_harness import Listener, dial, kinds, outcome, run

ADMITTED = 255


class LinkPeerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory()
        cls.a, cls.b, cls.c = (os.path.join(cls.root.name, n) for n in "abc")
        created = run("create", cls.a)[0]
        cls.a_id, code = created["device_id"], created["recovery_code"]
        cls.b_id = run("restore", cls.b, code)[0]["device_id"]
        cls.c_id = run("create", cls.c)[0]["device_id"]
        assert len({cls.a_id, cls.b_id, cls.c_id}) == 3

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()

    def setUp(self):
        self.listener = None

    def tearDown(self):
        if self.listener:
            self.listener.stop()

    def listen_on_a(self):
        self.listener = Listener(self.a)
        return self.listener

    def test_1_devices_of_one_vault_open_and_a_document_crosses_intact(self):
        a = self.listen_on_a()
        payload = bytes(range(256)) * 3
        b_events, _ = dial(self.b, a.port, "journal", payload)
        a_events = a.until_ended()

        self.assertEqual(kinds(b_events), ["authenticated", "opened", "sent", "ended"])
        self.assertEqual([e["peer"] for e in b_events if "peer" in e][:2], [self.a_id] * 2)
        self.assertEqual(b_events[0]["outcome"], ADMITTED)
        self.assertEqual(kinds(a_events), ["authenticated", "opened", "document", "ended"])
        self.assertTrue(all(e["peer"] == self.b_id for e in a_events))
        sent, received = b_events[2], a_events[2]
        self.assertEqual(received["document"], "journal")
        self.assertEqual(received["generation"], sent["generation"])
        self.assertEqual(received["payload"], payload.hex())
        # B dropped its link: neither side has a code to give.
        self.assertEqual(outcome(a_events), 255)
        self.assertEqual(outcome(b_events), 255)

    def test_2_a_device_of_another_vault_is_never_authenticated(self):
        a = self.listen_on_a()
        c_events, seconds = dial(self.c, a.port)
        a_events = a.until_ended(timeout=6)
        self.assertEqual(kinds(c_events), ["ended"])
        self.assertEqual(kinds(a_events), ["ended"])
        self.assertEqual(outcome(c_events), 255)
        self.assertEqual(outcome(a_events), 255)
        self.assertLess(seconds, 5 + 2)  # the dialler's start-up and unlock included

    def test_3_a_removed_device_is_refused_with_code_0(self):
        run("remove", self.a, self.b_id)
        a = self.listen_on_a()
        start = time.monotonic()
        b_events, _ = dial(self.b, a.port)
        a_events = a.until_ended()
        self.assertEqual(kinds(a_events), ["authenticated", "ended"])
        self.assertEqual(a_events[0]["outcome"], 0)
        self.assertEqual(outcome(b_events), 0)
        self.assertNotIn("opened", kinds(b_events))
        self.assertLess(time.monotonic() - start, 10)


if __name__ == "__main__":
    unittest.main()
