"""A ctypes host of liborvane_core that exits with work in flight.

It registers a post function, opens a core on the data folder it is given,
creates a vault, starts the sync-status stream, queues 300 asynchronous
calls and returns at once, without the shutdown callback: the interpreter
then ends while the core's threads are still posting replies to it.

Usage: exiting_host.py LIBRARY DATA_FOLDER
"""

import ctypes
import struct
import sys
import threading


class ExternalArray(ctypes.Structure):
    _fields_ = [("element_kind", ctypes.c_uint8), ("length", ctypes.c_int64),
                ("data", ctypes.c_void_p), ("peer", ctypes.c_void_p),
                ("finalizer", ctypes.c_void_p)]


FINALIZER = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
POST = ctypes.CFUNCTYPE(ctypes.c_bool, ctypes.c_int64, ctypes.POINTER(ExternalArray))

INIT_CORE, CREATE_VAULT, PING, WATCH_SYNC_STATUS = 42, 20, 41, 113
SUCCESS = 0
IN_FLIGHT = 300

core = ctypes.CDLL(sys.argv[1])
core.new_request_buffer.restype = ctypes.c_void_p
core.new_request_buffer.argtypes = [ctypes.c_int32]
core.dispatch_async_call.argtypes = [ctypes.c_int32, ctypes.c_int64, ctypes.c_void_p,
                                     ctypes.c_int32, ctypes.c_int32]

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


def call(function_id, port, arguments=b""):
    buffer = core.new_request_buffer(len(arguments))
    if arguments:
        ctypes.memmove(buffer, arguments, len(arguments))
    core.dispatch_async_call(function_id, port, buffer, len(arguments), len(arguments))


def succeeded(port):
    with arrived:
        if not arrived.wait_for(lambda: port in first_messages, timeout=30):
            sys.exit("no reply on port %d" % port)
        return first_messages[port][0] == SUCCESS


call(INIT_CORE, 1, text(sys.argv[2]) + text("linux") + text("hote"))
if not succeeded(1):
    sys.exit("init_core failed")
call(CREATE_VAULT, 2, text("123456"))
if not succeeded(2):
    sys.exit("the vault was not created")
call(WATCH_SYNC_STATUS, 3, text("77"))
if not succeeded(3):
    sys.exit("the stream did not start")
for n in range(IN_FLIGHT):
    call(PING, 1000 + n)
