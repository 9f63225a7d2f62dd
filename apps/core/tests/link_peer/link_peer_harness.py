"""Runs link-peer processes for the tests: one device per process, its
events read as JSON lines, and a loopback proxy that forwards the link's
length-prefixed frames and can tamper with one of them."""

import json
import os
import queue
import random
import socket
import subprocess
import threading
import time

LINK_PEER = os.environ.get("LINK_PEER", "link-peer")
SQLITE3 = os.environ.get("SQLITE3", "sqlite3")


def run(*args, timeout=60):
    """Runs link-peer to its end; gives its JSON lines."""
    done = subprocess.run([LINK_PEER, *args], capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise AssertionError(f"link-peer {args[0]} failed ({done.returncode}): {done.stderr}")
    return [json.loads(line) for line in done.stdout.splitlines() if line]


def dial(directory, port, document=None, payload=None, timeout=30):
    """Dials 127.0.0.1:port; gives (its events, seconds taken)."""
    args = ["dial", directory, f"127.0.0.1:{port}"]
    if document is not None:
        args += [document, payload.hex()]
    start = time.monotonic()
    events = run(*args, timeout=timeout)
    return events, time.monotonic() - start


def dump(directory):
    """Every table of the device's database, as sqlite3 dumps it."""
    files = [name for name in os.listdir(directory)
             if name.endswith((".db", ".sqlite", ".sqlite3"))]
    assert len(files) == 1, os.listdir(directory)
    done = subprocess.run([SQLITE3, "-readonly", os.path.join(directory, files[0]), ".dump"],
                          capture_output=True, text=True, check=True)
    return done.stdout


class Listener:
    """A `link-peer listen` process; its events arrive on a queue."""

    def __init__(self, directory):
        self.process = subprocess.Popen([LINK_PEER, "listen", directory],
                                        stdout=subprocess.PIPE, text=True)
        self.port = json.loads(self.process.stdout.readline())["port"]
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            if line.strip():
                self.events.put(json.loads(line))

    def until_ended(self, timeout=10):
        """The events up to and including the next `ended`."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no ended event within {timeout} s; saw {seen}")
            event = self.events.get(timeout=left)
            seen.append(event)
            if event["event"] == "ended":
                return seen

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def kinds(events):
    return [event["event"] for event in events]


def outcome(events):
    ended = [event for event in events if event["event"] == "ended"]
    assert len(ended) == 1, events
    return ended[0]["outcome"]


TAMPERINGS = ("replay", "swap", "flip", "cut", "inject")
TO_LISTENER, TO_DIALLER = 0, 1


class FrameProxy:
    """Accepts one connection at a time on 127.0.0.1 and forwards it to
    `port`, frame by frame (2-byte big-endian length, then the frame).
    Every forwarded frame is recorded as (direction, index in direction,
    bytes). With `tamper` = (direction, index, kind) that one frame is
    replayed (the direction's previous frame is sent again before it),
    swapped with the direction's next frame, flipped (one byte in its
    middle), cut (half of it written, then both connections closed) or
    preceded by an injected random frame."""

    def __init__(self, port, tamper=None, seed=0):
        self.target = port
        self.tamper = tamper
        self.random = random.Random(seed)
        self.frames = []
        self.lock = threading.Lock()
        self.server = socket.create_server(("127.0.0.1", 0))
        self.port = self.server.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.server.close()

    def _accept(self):
        try:
            inbound, _ = self.server.accept()
        except OSError:
            return
        outbound = socket.create_connection(("127.0.0.1", self.target))
        for s in (inbound, outbound):
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sockets = (inbound, outbound)
        pumps = [threading.Thread(target=self._pump, args=(inbound, outbound, TO_LISTENER, sockets)),
                 threading.Thread(target=self._pump, args=(outbound, inbound, TO_DIALLER, sockets))]
        for pump in pumps:
            pump.start()
        for pump in pumps:
            pump.join()
        for s in sockets:
            s.close()

    @staticmethod
    def _read_exact(sock, size):
        data = b""
        while len(data) < size:
            chunk = sock.recv(size - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    @staticmethod
    def _wire(frame):
        return len(frame).to_bytes(2, "big") + frame

    @staticmethod
    def _shut(sockets):
        for s in sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _pump(self, source, sink, direction, sockets):
        index = 0
        previous = None
        held = None
        try:
            while True:
                header = self._read_exact(source, 2)
                if header is None:
                    break
                frame = self._read_exact(source, int.from_bytes(header, "big"))
                if frame is None:
                    break
                with self.lock:
                    self.frames.append((direction, index, frame))
                out = [frame]
                kind = None
                if self.tamper and self.tamper[:2] == (direction, index):
                    kind = self.tamper[2]
                if held is not None:
                    out, held = [frame, held], None
                elif kind == "replay":
                    out = [previous if previous is not None else frame, frame]
                elif kind == "swap":
                    held, out = frame, []
                elif kind == "flip":
                    damaged = bytearray(frame)
                    damaged[len(damaged) // 2] ^= 0x80
                    out = [bytes(damaged)]
                elif kind == "inject":
                    size = self.random.randint(1, 64)
                    out = [bytes(self.random.getrandbits(8) for _ in range(size)), frame]
                elif kind == "cut":
                    sink.sendall(self._wire(frame)[: 2 + len(frame) // 2])
                    self._shut(sockets)
                    break
                for piece in out:
                    sink.sendall(self._wire(piece))
                previous = frame
                index += 1
        except OSError:
            pass
        # One side ended: end the other too, as a dropped connection would.
        self._shut(sockets)
