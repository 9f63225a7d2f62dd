"""The multi-device sync bed: device processes (sync-bed-device, one per
device, each with its own data directory and loopback address) and the
orchestrator that pairs them by pairing text and restore, feeds each
device's beacon to the others as sightings, edits at random, partitions,
kills, restarts and proxies them.

    sync_bed.py --devices N --edits E --seed S --out DIR [--partitions P]

runs one scenario to quiet (every replica with the same heads) and saves
each replica's documents as DIR/<device>/<document>.bin, with the heads in
DIR/summary.json. Every wait has a deadline; every device process is killed
and reaped on every path (and ends by itself when its parent dies).
"""

import argparse
import json
import os
import queue
import random
import signal
import socket
import subprocess
import sys
import threading
import time

DEVICE = os.environ.get("SYNC_BED_DEVICE", "sync-bed-device")
DOCUMENTS = ("system", "procedure_log.entries", "procedure_log.templates",
             "procedure_log.catalogs", "procedure_log.profile", "procedure_log.favorites")
PHASES = {0: "disabled", 2: "keyRenewed", 3: "removed", 4: "searching", 5: "connected",
          7: "incompatible"}


class BedError(AssertionError):
    pass


def loopback_prefix():
    """A /16 of 127/8 for this run, so that beds run at once do not meet."""
    return f"127.{90 + os.getpid() % 60}.{os.getpid() // 60 % 250 + 1}"


class Device:
    """One sync-bed-device process; `call` writes a command and waits for its
    JSON answer."""

    def __init__(self, name, directory, host, env=None):
        self.name = name
        self.directory = directory
        self.host = host
        # Variables added to the process's environment, at every start.
        self.env = env or {}
        self.process = None
        self.device_id = None
        self.start()

    def start(self):
        os.makedirs(self.directory, exist_ok=True)
        self.process = subprocess.Popen([DEVICE, self.directory, self.host], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1,
                                        env={**os.environ, **self.env})
        self.lines = queue.Queue()
        process, lines = self.process, self.lines

        def read():
            for line in process.stdout:
                lines.put(line)
            lines.put(None)

        threading.Thread(target=read, daemon=True).start()
        self.pid = self.receive(30)["pid"]

    def send(self, command):
        try:
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
        except (BrokenPipeError, ValueError) as failure:
            raise BedError(f"{self.name}: cannot send {command!r}: {failure}")

    def receive(self, timeout=60):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise BedError(f"{self.name}: no answer within {timeout} s")
        if line is None:
            raise BedError(f"{self.name}: the device process ended ({self.process.poll()})")
        return json.loads(line)

    def call(self, command, timeout=60, check=True):
        self.send(command)
        answer = self.receive(timeout)
        if check and not answer["ok"]:
            raise BedError(f"{self.name}: {command.split()[0]} failed: {answer['error']}")
        return answer

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def kill(self, sig=signal.SIGKILL):
        if self.alive():
            self.process.send_signal(sig)

    def reap(self, timeout=10):
        """Ends the process (quit, then SIGKILL) and waits for it."""
        if self.process is None:
            return
        if self.alive():
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
            except (BrokenPipeError, ValueError, OSError):
                pass
            try:
                self.process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
        # A stopped process must be continued to die of its SIGKILL.
        try:
            os.kill(self.process.pid, signal.SIGCONT)
        except ProcessLookupError:
            pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=timeout)
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass

    def restart(self):
        """Kills the process if it runs, starts it again and unlocks."""
        self.kill()
        self.reap()
        self.start()
        self.call("unlock")

    def beacon(self, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            beacon = self.call("beacon")["beacon"]
            if beacon is not None:
                return beacon
            if time.monotonic() > deadline:
                raise BedError(f"{self.name}: no beacon within {timeout} s")
            time.sleep(0.1)

    def heads(self):
        return {name: sorted(hashes) for name, hashes in self.call("heads")["heads"].items()}

    def status(self):
        answer = self.call("status")
        answer["phase"] = PHASES.get(answer["phase"], answer["phase"])
        return answer


FRAME_KINDS = ("drop", "duplicate", "swap", "alter", "truncate")


class Proxy:
    """Forwards the connections one device dials to another device's port,
    frame by frame (2-byte big-endian length, then the frame), counting the
    bytes each way. While cut it closes every connection and accepts none.
    While held (`hold()`, until `heal()`) it closes every connection and
    answers no dial at all: a dial neither connects nor is refused, and
    runs out of time, as towards a peer whose firewall still asks; `heal()`
    answers the dials still waiting. With `tamper(kind, index)` the
    index-th frame towards the listener of the next connection is dropped,
    duplicated, swapped with the following one, altered (one byte flipped)
    or truncated (half written, then both ends closed); later connections
    pass untouched."""

    def __init__(self, address, target):
        self.target = target
        self.server = socket.create_server((address, target[1]))
        self.address = (address, self.server.getsockname()[1])
        self.lock = threading.Lock()
        self.cut_off = False
        self.connections = []
        self.bytes_to_listener = 0
        self.bytes_to_dialler = 0
        self.accepted = 0
        self.tampering = None
        self.tampered = threading.Event()
        self.hold_at = None
        self.released = threading.Event()
        self.unanswered = None
        self.accepting = self._start_accepting(self.server)

    def _start_accepting(self, server):
        accepting = threading.Thread(target=self._accept, args=(server,), daemon=True)
        accepting.start()
        return accepting

    def close(self):
        self.server.close()
        if self.unanswered is not None:
            self.unanswered.close()
        self.release()
        self.cut()

    def cut(self):
        with self.lock:
            self.cut_off = True
            connections, self.connections = self.connections, []
        for s in connections:
            self._shut(s)

    def hold(self):
        """Closes every connection and leaves the dials that follow
        unanswered, until heal()."""
        if self.unanswered is not None:
            return
        # The listener makes way for one that answers nothing (shut down
        # first, which wakes its accept thread); the connections are cut
        # once nothing can be accepted any more.
        server = self.server
        try:
            server.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        server.close()
        self.accepting.join()
        self.unanswered = Unanswered(self.address)
        self.cut()

    def heal(self):
        with self.lock:
            self.cut_off = False
        if self.unanswered is not None:
            # The dials still waiting are answered when their next SYN
            # reaches the new listener.
            self.unanswered.close()
            self.unanswered = None
            self.server = socket.create_server(self.address)
            self.accepting = self._start_accepting(self.server)

    def tamper(self, kind, index):
        with self.lock:
            self.tampering = (kind, index)

    def hold_after(self, count):
        """Stops forwarding towards the dialler once `count` bytes went that
        way, until release()."""
        with self.lock:
            self.hold_at = count
            self.released.clear()

    def release(self):
        with self.lock:
            self.hold_at = None
        self.released.set()

    def total_bytes(self):
        with self.lock:
            return self.bytes_to_listener + self.bytes_to_dialler

    @staticmethod
    def _shut(s):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()

    def _accept(self, server):
        while True:
            try:
                inbound, _ = server.accept()
            except OSError:
                return
            with self.lock:
                refused = self.cut_off
                tampering, self.tampering = self.tampering, None
            if refused:
                self._shut(inbound)
                continue
            try:
                # From the proxy's own address: a listener admits only a few
                # connections at a time from one address.
                outbound = socket.create_connection(self.target, timeout=5,
                                                    source_address=(self.address[0], 0))
                outbound.settimeout(None)
            except OSError:
                self._shut(inbound)
                continue
            with self.lock:
                self.accepted += 1
                self.connections += [inbound, outbound]
            for s in (inbound, outbound):
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            pair = (inbound, outbound)
            threading.Thread(target=self._pump, args=(inbound, outbound, True, tampering, pair),
                             daemon=True).start()
            threading.Thread(target=self._pump, args=(outbound, inbound, False, None, pair),
                             daemon=True).start()

    @staticmethod
    def _read_exact(s, size):
        data = b""
        while len(data) < size:
            chunk = s.recv(size - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    def _pump(self, source, sink, to_listener, tampering, pair):
        index = 0
        held = None
        try:
            while True:
                header = self._read_exact(source, 2)
                if header is None:
                    break
                frame = self._read_exact(source, int.from_bytes(header, "big"))
                if frame is None:
                    break
                out = [frame]
                kind = tampering[0] if tampering and tampering[1] == index else None
                if held is not None:
                    out, held = [frame, held], None
                elif kind == "drop":
                    out = []
                elif kind == "duplicate":
                    out = [frame, frame]
                elif kind == "swap":
                    held, out = frame, []
                elif kind == "alter":
                    damaged = bytearray(frame)
                    damaged[len(damaged) // 2] ^= 0x01
                    out = [bytes(damaged)]
                elif kind == "truncate":
                    wire = len(frame).to_bytes(2, "big") + frame
                    sink.sendall(wire[: 2 + len(frame) // 2])
                    self.tampered.set()
                    break
                if kind:
                    self.tampered.set()
                if not to_listener:
                    with self.lock:
                        held_back = self.hold_at is not None and \
                            self.bytes_to_dialler >= self.hold_at
                    if held_back and not self.released.wait(120):
                        break
                for piece in out:
                    wire = len(piece).to_bytes(2, "big") + piece
                    sink.sendall(wire)
                    with self.lock:
                        if to_listener:
                            self.bytes_to_listener += len(wire)
                        else:
                            self.bytes_to_dialler += len(wire)
                index += 1
        except OSError:
            pass
        for s in pair:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Unanswered:
    """A listener at `address` that accepts nothing and whose queue of
    connections waiting to be accepted is full: the kernel then drops the
    SYN of every further connection, which gets no answer at all (neither
    accepted nor refused) while the listener lasts. Linux queues one
    connection more than the backlog, so backlog + 1 connections of its own
    fill the queue."""

    BACKLOG = 1

    def __init__(self, address):
        self.server = socket.create_server(address, backlog=self.BACKLOG)
        self.fillers = []
        try:
            for _ in range(self.BACKLOG + 1):
                self.fillers.append(socket.create_connection(address, timeout=10))
        except OSError as failure:
            self.close()
            raise BedError(f"cannot fill the queue of {address}: {failure}")

    def close(self):
        for s in self.fillers:
            s.close()
        self.server.close()


def waiting_dials():
    """The TCP connections of this network namespace still waiting for the
    answer to their SYN, as (source address, (destination address, port)),
    from the kernel's table (IPv4)."""

    def address(field):
        ip, port = field.split(":")
        return socket.inet_ntoa(bytes.fromhex(ip)[::-1]), int(port, 16)

    waiting = set()
    with open("/proc/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            if fields[3] == "02":  # SYN_SENT
                waiting.add((address(fields[1])[0], address(fields[2])))
    return waiting


class Bed:
    """Devices of one vault, with a proxy for each ordered pair when
    `proxied` (so pairs can be cut apart and bytes counted), else dialling
    each other directly."""

    def __init__(self, root, count, proxied=True):
        self.root = root
        self.prefix = loopback_prefix()
        self.proxied = proxied
        self.devices = []
        self.proxies = {}
        try:
            for i in range(count):
                self.add_device()
        except BaseException:
            self.close(report=False)
            raise

    def add_device(self):
        i = len(self.devices)
        device = Device(f"d{i}", os.path.join(self.root, f"d{i}"), f"{self.prefix}.{10 + i}")
        self.devices.append(device)
        return device

    def close(self, report=True):
        """Closes the proxies and reaps every device; with `report`, a
        device that could not be reaped is an error (after all are tried)."""
        for proxy in self.proxies.values():
            proxy.close()
        self.proxies = {}
        failures = []
        for device in self.devices:
            try:
                device.reap()
            except Exception as failure:  # the others are still reaped
                failures.append(f"{device.name}: {failure}")
        if failures and report:
            raise BedError("; ".join(failures))

    def __enter__(self):
        return self

    def __exit__(self, failure_type, *_):
        # A failure already on its way is not hidden by one of the reaping.
        self.close(report=failure_type is None)

    def pair(self, sync=True):
        """Makes the vault on the first device and restores it on the others
        from the first one's pairing text."""
        first = self.devices[0]
        made = first.call("create")
        first.device_id = made["device_id"]
        for device in self.devices[1:]:
            device.device_id = device.call("restore " + made["pairing"])["device_id"]
        if sync:
            for device in self.devices:
                device.call("sync on")

    def proxy(self, dialler, listener):
        """The proxy from `dialler` to `listener`'s current port."""
        beacon = self.devices[listener].beacon()
        key = (dialler, listener)
        proxy = self.proxies.get(key)
        if proxy is not None and proxy.target[1] != beacon["port"]:
            proxy.close()
            proxy = None
        if proxy is None:
            # The listener checks that a sighting names the port of its
            # beacon, so the proxy listens on that port, at an address of
            # its own.
            address = f"{self.prefix}.{100 + dialler * 10 + listener}"
            proxy = Proxy(address, (self.devices[listener].host, beacon["port"]))
            self.proxies[key] = proxy
        return proxy

    def sight(self, dialler, listener):
        beacon = self.devices[listener].beacon()
        if self.proxied:
            address = self.proxy(dialler, listener).address[0]
        else:
            address = self.devices[listener].host
        attributes = " ".join(f"{k}={v}" for k, v in beacon["attributes"])
        self.devices[dialler].call(f"sight {beacon['port']} {address} {attributes}")

    def sight_all(self, among=None):
        among = range(len(self.devices)) if among is None else among
        for a in among:
            for b in among:
                if a != b and self.devices[a].alive() and self.devices[b].alive():
                    self.sight(a, b)

    def partition(self, groups, unanswered=False):
        """Cuts every pair of devices in different groups; with
        `unanswered`, their dials to each other then go unanswered until
        the heal (see Proxy.hold) instead of being closed at once."""
        side = {device: g for g, group in enumerate(groups) for device in group}
        for (a, b), proxy in self.proxies.items():
            if side.get(a) != side.get(b):
                if unanswered:
                    proxy.hold()
                else:
                    proxy.cut()

    def heal(self):
        for proxy in self.proxies.values():
            proxy.heal()

    def all_heads(self, among=None):
        among = range(len(self.devices)) if among is None else among
        return [self.devices[i].heads() for i in among]

    def wait_quiet(self, timeout=180, among=None, resight=3.0):
        """Waits until the devices in `among` hold the same heads for every
        document, sighting one another again every `resight` seconds (as the
        mDNS browser reports devices again). Gives the heads."""
        deadline = time.monotonic() + timeout
        next_sight = time.monotonic() + resight
        while True:
            heads = self.all_heads(among)
            if all(h == heads[0] for h in heads):
                return heads[0]
            now = time.monotonic()
            if now > deadline:
                differing = {name: [h[name] for h in heads] for name in DOCUMENTS
                             if any(h[name] != heads[0][name] for h in heads)}
                raise BedError(f"no quiet within {timeout} s; differing: {differing}")
            if now > next_sight:
                self.sight_all(among)
                next_sight = now + resight
            time.sleep(0.2)

    def edit_all(self, seed, count):
        """COUNT random edits on every device at once."""
        for i, device in enumerate(self.devices):
            device.send(f"edit {seed * 1000 + i} {count}")
        for device in self.devices:
            answer = device.receive(300)
            if not answer["ok"]:
                raise BedError(f"{device.name}: edit failed: {answer['error']}")

    def save(self, out):
        for device in self.devices:
            device.call("save " + os.path.join(out, device.name))


def run_scenario(devices, edits, seed, out, partitions=1, timeout=240):
    """Pairs `devices`, makes `edits` random edits on each over
    `partitions` + 1 rounds (each of the first `partitions` rounds with the
    devices cut into two groups, healed after it), reaches quiet and saves
    the replicas. Gives the summary written to out/summary.json."""
    rng = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    started = time.monotonic()
    with Bed(os.path.join(out, "devices"), devices) as bed:
        bed.pair()
        bed.sight_all()
        bed.wait_quiet(timeout)
        rounds = partitions + 1
        for r in range(rounds):
            if r < partitions and devices > 1:
                order = list(range(devices))
                rng.shuffle(order)
                split = rng.randint(1, devices - 1)
                bed.partition([order[:split], order[split:]])
            share = edits // rounds + (1 if r < edits % rounds else 0)
            bed.edit_all(seed * 100 + r, share)
            bed.heal()
            bed.sight_all()
        heads = bed.wait_quiet(timeout)
        bed.save(out)
        summary = {"devices": [d.name for d in bed.devices], "heads": heads,
                   "seconds": round(time.monotonic() - started, 1)}
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)
    return summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--devices", type=int, required=True)
    parser.add_argument("--edits", type=int, required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--partitions", type=int, default=1)
    parser.add_argument("--timeout", type=float, default=240)
    args = parser.parse_args()
    if not 1 <= args.devices <= 9:
        parser.error("--devices takes 1 to 9")
    # A terminated orchestrator still reaps its devices.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    try:
        summary = run_scenario(args.devices, args.edits, args.seed, args.out, args.partitions,
                               args.timeout)
    except BedError as failure:
        print(f"sync_bed: {failure}", file=sys.stderr)
        return 1
    print(json.dumps(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main())
