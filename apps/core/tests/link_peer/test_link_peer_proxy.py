"""A peer link between two processes through a loopback proxy that
tampers with one frame: for every frame of a recorded link (hellos, Noise
messages, AuthMessages, verdicts, the session's Document), each of replay,
swap with the next frame, a flipped byte, a cut and an injected random
frame. The link receiving the damage ends with 255, and so does the other
side's, which sees its connection dropped; nothing from that frame on is
delivered, no side opens when the damage comes before the verdicts, and
neither device's stored data changes."""

import os
import tempfile
import unittest

from link_peer_harness import (TAMPERINGS, TO_LISTENER, FrameProxy, Listener, dial, dump,
                               kinds, outcome, run)

PAYLOAD = b"tampered links deliver nothing"
# What the frames of a recorded link are, per direction, in order.
STEPS = ("hello", "noise", "auth", "verdict", "document")


class LinkPeerProxyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory()
        cls.a, cls.b = (os.path.join(cls.root.name, n) for n in "ab")
        created = run("create", cls.a)[0]
        run("restore", cls.b, created["recovery_code"])
        cls.listener = Listener(cls.a)

    @classmethod
    def tearDownClass(cls):
        cls.listener.stop()
        cls.root.cleanup()

    def link(self, tamper=None, seed=0):
        proxy = FrameProxy(self.listener.port, tamper, seed)
        try:
            b_events, _ = dial(self.b, proxy.port, "journal", PAYLOAD)
            a_events = self.listener.until_ended(timeout=12)
        finally:
            proxy.close()
        return a_events, b_events, proxy.frames

    def test_every_damaged_frame_ends_the_receiving_link(self):
        # A clean link first, to learn its frames and the stored data.
        a_events, b_events, recorded = self.link()
        self.assertEqual(kinds(a_events), ["authenticated", "opened", "document", "ended"])
        self.assertIn("opened", kinds(b_events))
        per_direction = {d: [i for (dd, i, _) in recorded if dd == d] for d in (0, 1)}
        self.assertEqual(len(per_direction[TO_LISTENER]), 5, recorded)  # with the Document
        self.assertEqual(len(per_direction[1]), 4, recorded)
        a_before, b_before = dump(self.a), dump(self.b)

        for direction, index in sorted({(d, i) for (d, i, _) in recorded}):
            for kind in TAMPERINGS:
                if kind == "swap" and index + 1 >= len(per_direction[direction]):
                    continue  # the direction's last frame has no next to swap with
                with self.subTest(to_listener=direction == TO_LISTENER, frame=STEPS[index],
                                  tampering=kind):
                    a_events, b_events, _ = self.link((direction, index, kind), seed=index)
                    receiver = a_events if direction == TO_LISTENER else b_events
                    other = b_events if direction == TO_LISTENER else a_events
                    # Each side's own end: the receiver refuses the frame,
                    # the other sees its connection go; neither has a code.
                    self.assertEqual(outcome(receiver), 255)
                    self.assertEqual(outcome(other), 255)
                    self.assertNotIn("document", kinds(a_events))
                    if STEPS[index] in ("hello", "noise", "auth"):
                        self.assertNotIn("authenticated", kinds(receiver))
                    if STEPS[index] != "document":
                        self.assertNotIn("opened", kinds(receiver))
                    if STEPS[index] in ("hello", "noise", "auth"):
                        self.assertNotIn("opened", kinds(other))

        self.assertEqual(dump(self.a), a_before)
        self.assertEqual(dump(self.b), b_before)


if __name__ == "__main__":
    unittest.main()
