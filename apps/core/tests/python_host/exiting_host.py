"""A ctypes host of liborvane_core that exits with work in flight.

It registers a post function, opens a core on the data folder it is given,
creates a vault and starts the sync-status stream. CALLERS threads of its
own (none unless given) then list the procedures over and over, each
waiting for its listing before it asks again; once every one of them has
had a listing, the host queues 300 asynchronous calls and returns at once,
without the shutdown callback: the interpreter then ends while the core's
threads are still posting replies to it and its own threads are still
calling in. With "shutdown", it calls the shutdown callback at its exit, as
a host must (the interpreter's exit functions run before its end).

Usage: exiting_host.py LIBRARY DATA_FOLDER [CALLERS [shutdown]]
"""

import atexit
import ctypes
import itertools
import struct
import sys
import threading


class ExternalArray(ctypes.Structure):
    _fields_ = [("element_kind", ctypes.c_uint8), ("length", ctypes.c_int64),
                ("data", ctypes.c_void_p), ("peer", ctypes.c_void_p),
                ("finalizer", ctypes.c_void_p)]


FINALIZER = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
POST = ctypes.CFUNCTYPE(ctypes.c_bool, ctypes.c_int64, ctypes.POINTER(ExternalArray))
SHUTDOWN = ctypes.CFUNCTYPE(None, ctypes.c_void_p)

INIT_CORE, CREATE_VAULT, PING, WATCH_SYNC_STATUS, LIST_PROCEDURES = 42, 20, 41, 113, 54
SUCCESS = 0
IN_FLIGHT = 300
REPLY_WAIT = 30
# Each caller's reply ports: a block of its own, above the main thread's.
CALLER_PORTS, PORTS_PER_CALLER = 1_000_000, 1_000_000

core = ctypes.CDLL(sys.argv[1])
core.new_request_buffer.restype = ctypes.c_void_p
core.new_request_buffer.argtypes = [ctypes.c_int32]
core.dispatch_async_call.argtypes = [ctypes.c_int32, ctypes.c_int64, ctypes.c_void_p,
                                     ctypes.c_int32, ctypes.c_int32]
core.new_shutdown_callback.restype = SHUTDOWN

arrived = threading.Condition()
first_messages = {}


def post(port, message):
    array = message.contents
    data = ctypes.string_at(array.data, array.length)
    FINALIZER(array.finalizer)(None, array.peer)
    with arrived:
        first_messages.setdefault(port, data)
        arrived.notify_all()
    return True


post_function = POST(post)
core.register_post_function(post_function)


def text(value):
    encoded = value.encode()
    return struct.pack("<I", len(encoded)) + encoded


def enumeration(index):
    return struct.pack("<i", index)


# A ProcedureQuery: no search text, the first quick filter, sort field and
# direction, no timeframe (absent) and no column filter (an empty list).
LISTING_QUERY = (text("") + enumeration(0) + enumeration(0) + enumeration(0) + b"\x00"
                 + struct.pack("<I", 0))


def call(function_id, port, arguments=b""):
    buffer = core.new_request_buffer(len(arguments))
    if arguments:
        ctypes.memmove(buffer, arguments, len(arguments))
    core.dispatch_async_call(function_id, port, buffer, len(arguments), len(arguments))


def reply(port):
    """The first message on `port`, or None when none came in time."""
    with arrived:
        if not arrived.wait_for(lambda: port in first_messages, timeout=REPLY_WAIT):
            return None
        return first_messages.pop(port)


def succeeded(port):
    message = reply(port)
    if message is None:
        sys.exit("no reply on port %d" % port)
    return message[0] == SUCCESS


listed = threading.Condition()
listings = []
refusals = []


def list_procedures_again_and_again(caller):
    for n in itertools.count():
        port = CALLER_PORTS + caller * PORTS_PER_CALLER + n
        call(LIST_PROCEDURES, port, LISTING_QUERY)
        message = reply(port)
        with listed:
            if message is None or message[0] != SUCCESS:
                refusals.append("caller %d, call %d: %r" % (caller, n, message))
            elif n == 0:
                listings.append(caller)
            listed.notify_all()
        if refusals:
            return


callers = int(sys.argv[3]) if len(sys.argv) > 3 else 0
if sys.argv[4:5] == ["shutdown"]:
    atexit.register(core.new_shutdown_callback(), None)
call(INIT_CORE, 1, text(sys.argv[2]) + text("linux") + text("hote"))
if not succeeded(1):
    sys.exit("init_core failed")
call(CREATE_VAULT, 2, text("123456"))
if not succeeded(2):
    sys.exit("the vault was not created")
call(WATCH_SYNC_STATUS, 3, text("77"))
if not succeeded(3):
    sys.exit("the stream did not start")
for caller in range(callers):
    # Daemon threads: the interpreter does not wait for them at its exit.
    threading.Thread(target=list_procedures_again_and_again, args=(caller,), daemon=True).start()
with listed:
    listed.wait_for(lambda: len(listings) == callers or refusals, timeout=REPLY_WAIT)
    if refusals or len(listings) != callers:
        sys.exit("list_procedures failed: %s" % (refusals or "no listing in time"))
for n in range(IN_FLIGHT):
    call(PING, 1000 + n)
