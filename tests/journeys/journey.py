"""The journey harness: the delivered runner driven as a user drives it.

A journey is a table of steps. Each step does one thing a user does (click
the control named X, type Y, press a key, restart the app) through real
input events (XTest, through xdotool) and then waits for one named state,
read back from the window's accessibility tree over AT-SPI, with its own
timeout. After each step the window is kept as a screenshot in the
journey's artefact folder, once the screen stands still (two grabs in a
row alike). A step whose state does not come in time ends
the journey: the step, the state it waited for, the last screenshot's path
and the names then on screen are printed. Nothing is retried and nothing
waits a fixed time.

The desktop of a journey (Session) is one virtual X display with the
French keymap, one session bus with an accessibility bus on it, one
private keyring, one HOME and one data folder; it lasts across the app's
restarts, so that a second start finds the device secret of the first.
A journey may stop the keyring (forgetting its file or not) or the X
display between the app's runs, and start a new one.

A state is read again every POLL seconds until it holds or its step's
timeout passes. Each journey is a script that builds its table and calls
Journey.run; CTest runs it with TAVREL_ORVANE (the runner) and
TAVREL_ARTIFACTS (the folder for screenshots and the app's output) set.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

POLL = 0.05  # how often a waited-for state is read again, in seconds
SETTLE = 10  # how long a screenshot waits for the screen to stand still, in seconds

SECRET_SERVICE = "org.freedesktop.secrets"
# The system's service files that would start a keyring on first use.
SECRET_SERVICE_FILES = ("org.freedesktop.secrets.service", "org.gnome.keyring.service",
                        "org.freedesktop.impl.portal.Secret.service")
# The accessibility bus, started away from the X display: its registry
# would otherwise end with the display (or meet another session's on the
# same display number), and the app started on a new display would never
# show in the tree the harness reads.
A11Y_BUS_FILE = "org.a11y.Bus.service"
A11Y_BUS_SERVICE = """[D-BUS Service]
Name=org.a11y.Bus
Exec=/usr/bin/env -u DISPLAY /usr/libexec/at-spi-bus-launcher
"""
# A session bus as the system's, its services taken from one folder.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class JourneyFailed(Exception):
    pass


# ---------------------------------------------------------------- desktop


class Session:
    """Xvfb, a session bus, a private keyring, HOME and the data folder."""

    def __init__(self, name, screen=(1920, 1200), keyring=True):
        self.name = name
        self.artefacts = os.path.join(os.environ["TAVREL_ARTIFACTS"], name)
        shutil.rmtree(self.artefacts, ignore_errors=True)
        os.makedirs(self.artefacts)
        self.root = tempfile.mkdtemp(prefix="tavrel-journey.")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        self.data = os.path.join(self.root, "data")
        for folder in (self.home, self.runtime):
            os.makedirs(folder, mode=0o700)
        self.processes = []
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "QT_", "WAYLAND", "DISPLAY"))
               and k not in ("NO_AT_BRIDGE", "GTK_MODULES")}
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        self.env = env

        self.screen = screen
        self.display = None
        self.start_display()

        # The bus starts every service the system offers but the Secret
        # Service: a keyring the journey stops stays stopped.
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--config-file=" + self._bus_config(), "--nofork",
                     "--nopidfile", "--print-address=%d" % write_end], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as address:
            env["DBUS_SESSION_BUS_ADDRESS"] = address.readline().strip()

        if keyring:
            self.start_keyring()

        # The harness reads the tree over the same session bus's
        # accessibility bus: pyatspi finds it when first imported.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR"):
            os.environ[key] = env[key]
        for key in [k for k in os.environ if k.startswith(("XDG_DATA", "XDG_CONFIG"))]:
            del os.environ[key]
        global pyatspi
        import pyatspi as imported
        pyatspi = imported

    def start_display(self):
        """Xvfb picks a free display and writes its number once it accepts
        connections; it never resets between the app's starts."""
        read_end, write_end = os.pipe()
        self.display = self._spawn(["Xvfb", "-displayfd", str(write_end), "-noreset",
                                    "-nolisten", "tcp", "-screen", "0",
                                    "%dx%dx24" % self.screen], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise JourneyFailed("the virtual X display did not start")
        self.env["DISPLAY"] = ":" + number
        if "DISPLAY" in os.environ:
            os.environ["DISPLAY"] = self.env["DISPLAY"]
        # Without the French keymap xdotool drops the first accented letter.
        subprocess.run(["setxkbmap", "fr"], env=self.env, check=True)

    def stop_display(self):
        self.display.kill()
        self.display.wait()

    def _bus_config(self):
        services = os.path.join(self.root, "bus-services")
        os.makedirs(services)
        system = "/usr/share/dbus-1/services"
        for name in os.listdir(system):
            if name not in SECRET_SERVICE_FILES and name != A11Y_BUS_FILE:
                os.symlink(os.path.join(system, name), os.path.join(services, name))
        with open(os.path.join(services, A11Y_BUS_FILE), "w") as service:
            service.write(A11Y_BUS_SERVICE)
        path = os.path.join(self.root, "session-bus.conf")
        with open(path, "w") as config:
            config.write(BUS_CONFIG % services)
        return path

    # --- the private keyring

    def start_keyring(self):
        """The private keyring: unlocked with a throw-away password (made
        with it when its file is missing), then its Secret Service started
        on the journey's bus."""
        subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"],
                       input=b"throw-away-password", env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["gnome-keyring-daemon", "--start", "--components=secrets"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def _bus(self, method, argument):
        found = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus." + method, "string:" + argument],
            env=self.env, capture_output=True, text=True)
        return found.stdout.split()[-1] if found.returncode == 0 else None

    def keyring_answers(self):
        return self._bus("NameHasOwner", SECRET_SERVICE) == "true"

    def stop_keyring(self, forget=False):
        """Ends the keyring's daemon; with forget, its file goes too, as on
        a computer whose keyring was made again."""
        pid = self._bus("GetConnectionUnixProcessID", SECRET_SERVICE)
        if pid is not None:
            os.kill(int(pid), signal.SIGTERM)
        if forget:
            shutil.rmtree(os.path.join(self.home, ".local", "share", "keyrings"),
                          ignore_errors=True)

    def _spawn(self, command, **options):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def app_env(self):
        env = dict(self.env)
        # Qt Quick draws as it does for a user under X (OpenGL, here Mesa's
        # software driver): the PDF export's crash shows only so.
        env.update(OV_DATA_DIR=self.data, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        return env

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


# -------------------------------------------------------------------- X11


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    """WM_DELETE_WINDOW, as a window manager sends it when the user closes
    the window (xdotool's windowclose destroys the window instead)."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise JourneyFailed("cannot open the display " + display_name)
    event = _XEvent()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


# -------------------------------------------------------------------- app


class Node:
    """One accessible, as read at one moment."""

    def __init__(self, accessible, name, role):
        self.accessible, self.name, self.role = accessible, name, role

    def centre(self):
        box = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def extents(self):
        box = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def text(self):
        try:
            text = self.accessible.queryText()
        except NotImplementedError:
            return ""
        return text.getText(0, -1)


class Journey:
    """A session, the app in it, the steps run so far and their screenshots."""

    def __init__(self, name, screen=(1920, 1200), keyring=True):
        self.session = Session(name, screen, keyring)
        self.orvane = os.environ["TAVREL_ORVANE"]
        self.process = None
        self.window = None
        self.starts = 0
        self.step_number = 0
        self.last_screenshot = None
        self.facts = {}  # what a step read off the screen, for later steps
        self.started = time.monotonic()

    # --- the app's process and window

    def start(self):
        self.starts += 1
        log = open(os.path.join(self.session.artefacts, "orvane-%d.log" % self.starts), "wb")
        self.process = subprocess.Popen([self.orvane], env=self.session.app_env(),
                                        stdout=log, stderr=subprocess.STDOUT)
        self.window = None

    def find_window(self):
        """The app's top-level window once mapped (focused at first sight:
        Xvfb has no window manager to give it the focus)."""
        if self.window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.process.pid)], capture_output=True, text=True)
            ids = found.stdout.split()
            if not ids:
                return None
            self.window = int(ids[0])
            subprocess.run(["xdotool", "windowfocus", str(self.window)], check=True)
        return self.window

    def quit(self):
        send_delete_window(self.session.env["DISPLAY"], self.find_window())

    def exited(self):
        return self.process is not None and self.process.poll() is not None

    def app_root(self):
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == self.process.pid:
                    return application
            except Exception:  # an application leaving the bus meanwhile
                continue
        return None

    def nodes(self):
        """Every showing accessible of the app, in tree order."""
        root = self.app_root()
        found = []
        if root is None:
            return found

        def walk(accessible):
            try:
                states = accessible.getState()
                if accessible is not root and not states.contains(pyatspi.STATE_SHOWING):
                    return
                found.append(Node(accessible, accessible.name or "", accessible.getRoleName()))
                children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
            except Exception:  # a node that went away while being read
                return
            for child in children:
                if child is not None:
                    walk(child)

        walk(root)
        return found

    def window_box(self):
        root = self.app_root()
        return root[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def find(self, name, role=None, partial=False):
        for node in self.nodes():
            if role is not None and node.role != role:
                continue
            if node.name == name or (partial and name in node.name):
                return node
        return None

    # --- input

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *[str(a) for a in arguments]], env=self.session.env,
                       check=True)

    def screen_box(self):
        """What the user sees of the app: the screen's area that its mapped
        windows cover (a file dialog is a window of its own, which a grab of
        the main window alone leaves black), or the whole screen."""
        ids = [] if self.exited() else subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
            env=self.session.env, capture_output=True, text=True).stdout.split()
        boxes = []
        for window in ids:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   env=self.session.env, capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            if all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
                x, y = max(0, int(values["X"])), max(0, int(values["Y"]))
                boxes.append((x, y, x + int(values["WIDTH"]), y + int(values["HEIGHT"])))
        if not boxes:
            return None
        left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
        right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
        return right - left, bottom - top, left, top

    def grab(self, box):
        command = ["import", "-display", self.session.env["DISPLAY"], "-window", "root"]
        if box is not None:
            command += ["-crop", "%dx%d+%d+%d" % box, "+repage"]
        return subprocess.run(command + ["ppm:-"], check=True, capture_output=True).stdout

    def screenshot(self, label):
        """Keeps the screen once two grabs in a row are alike: a state can
        hold in the accessibility tree before the frame that shows it is
        drawn, and a transition may still be running."""
        if not self.exited():
            self.find_window()  # focused at first sight
        path = os.path.join(self.session.artefacts, "%02d-%s.png" % (self.step_number, label))
        frame = self.grab(self.screen_box())
        deadline = time.monotonic() + SETTLE
        while True:
            time.sleep(POLL)
            previous, frame = frame, self.grab(self.screen_box())
            if frame == previous:
                break
            if time.monotonic() > deadline:
                print("  the screen did not stand still within %d s: %s is the last grab" % (
                    SETTLE, os.path.basename(path)), flush=True)
                break
        subprocess.run(["convert", "ppm:-", path], input=frame, check=True)
        self.last_screenshot = path
        return path

    # --- the table

    def run(self, steps):
        status = 0
        try:
            for row in steps:
                self.step_number += 1
                action, state, timeout = row
                begun = time.monotonic()
                action.do(self)
                deadline = begun + timeout
                while not state.holds(self):
                    crashed = self.exited() and self.process.returncode != 0
                    if crashed or time.monotonic() > deadline:
                        self.fail(action, state, timeout)
                    time.sleep(POLL)
                label = action.shot or re.sub(r"\W+", "-", str(action)).strip("-")[:40]
                shot = self.screenshot(label) if not self.exited() else "(app ended)"
                print("step %2d  %-50s  %-45s  %5.1f s  %s" % (
                    self.step_number, action, state, time.monotonic() - begun,
                    os.path.basename(shot)), flush=True)
            print("journey %s: %d steps, %.1f s" % (
                self.session.name, self.step_number, time.monotonic() - self.started))
        except JourneyFailed as failure:
            print(failure, file=sys.stderr, flush=True)
            status = 1
        finally:
            if self.process is not None and self.process.poll() is None:
                self.process.send_signal(signal.SIGTERM)
                self.process.wait(10)
            self.session.close()
        return status

    def stop(self, action, why):
        """Ends the journey inside an action that cannot be done."""
        raise JourneyFailed("journey %s failed at step %d: %s\n  %s\n  last screenshot: %s" % (
            self.session.name, self.step_number, action, why, self.last_screenshot))

    def fail(self, action, state, timeout):
        crashed = ""
        if self.exited() and self.process.returncode != 0:
            crashed = "\nthe app ended with status %d" % self.process.returncode
        try:
            shot = self.screenshot("failed")
        except Exception:
            shot = self.last_screenshot
        names = sorted({n.name for n in self.nodes() if n.name})
        raise JourneyFailed(
            "journey %s failed at step %d: %s\n  expected: %s (within %d s)\n"
            "  last screenshot: %s%s\n  names on screen: %s" % (
                self.session.name, self.step_number, action, state, timeout, shot, crashed,
                " | ".join(names)))


# ---------------------------------------------------------------- actions


class Action:
    shot = None  # the screenshot's name, when not made from the action's text

    def named(self, shot):
        """The same action, its screenshot named `shot`."""
        self.shot = shot
        return self

    def do(self, journey):
        raise NotImplementedError


class start(Action):
    def do(self, journey):
        journey.start()

    def __str__(self):
        return "start the app"


class quit(Action):
    def do(self, journey):
        journey.quit()

    def __str__(self):
        return "close the window"


class terminate(Action):
    """SIGTERM, as the desktop session's end sends it."""

    def do(self, journey):
        journey.process.send_signal(signal.SIGTERM)

    def __str__(self):
        return "end the app with SIGTERM"


class lose_display(Action):
    """The X server goes away, as the app is told to end (SIGTERM) when
    with_signal: the desktop session's end as it sometimes comes."""

    def __init__(self, with_signal=False):
        self.with_signal = with_signal

    def do(self, journey):
        if self.with_signal:
            journey.process.send_signal(signal.SIGTERM)
        journey.session.stop_display()

    def __str__(self):
        return "end the app with SIGTERM as the X server goes" if self.with_signal \
            else "stop the X server"


class new_display(Action):
    def do(self, journey):
        journey.session.start_display()
        journey.window = None

    def __str__(self):
        return "start a new X server"


class stop_keyring(Action):
    """The keyring's daemon ends; with forget, its file goes too."""

    def __init__(self, forget=False):
        self.forget = forget

    def do(self, journey):
        journey.session.stop_keyring(self.forget)

    def __str__(self):
        return "stop the keyring" + (" and delete its file" if self.forget else "")


class forget_data(Action):
    """The data folder goes, the keyring stays: the app starts as on a new
    computer of the same user."""

    def do(self, journey):
        shutil.rmtree(journey.session.data, ignore_errors=True)

    def __str__(self):
        return "delete the data folder"


class start_keyring(Action):
    def do(self, journey):
        journey.session.start_keyring()

    def __str__(self):
        return "start the keyring"


class click(Action):
    """A left click in the middle of the showing control with that name."""

    def __init__(self, name, role=None, partial=False, nth=0, description=None):
        self.name, self.role, self.partial, self.nth = name, role, partial, nth
        self.description = description

    def do(self, journey):
        matches = [n for n in journey.nodes()
                   if (self.role is None or n.role == self.role)
                   and (n.name == self.name or (self.partial and self.name in n.name))
                   and (self.description is None
                        or n.accessible.description == self.description)]
        if len(matches) <= self.nth:
            journey.stop(self, "no showing control named %r" % self.name)
        x, y = matches[self.nth].centre()
        left, top, width, height = journey.window_box()
        if not (left <= x < left + width and top <= y < top + height):
            journey.stop(self, "the control named %r lies outside the window" % self.name)
        journey.xdotool("mousemove", "--sync", x, y, "click", 1)

    def __str__(self):
        if self.name:
            return "click %r" % self.name
        return "click the %s nameless %s" % (("first", "second", "third")[self.nth], self.role)


class type_text(Action):
    """Keys typed one by one into the focused control."""

    def __init__(self, text, shown=None):
        self.text, self.shown = text, shown if shown is not None else text

    def do(self, journey):
        journey.xdotool("type", "--delay", 25, self.text)

    def __str__(self):
        return "type %r" % self.shown


class type_then_click(Action):
    """Keys typed into the focused control, then, `gap` milliseconds after
    the last key, a left click on the showing control with that name: a
    user who types and at once presses a button (say, "Verrouiller" as
    they leave the room). The gap is the scenario's own input timing; the
    control is found, and the pointer put over it, before the first key,
    so that reading the tree does not lengthen the gap."""

    def __init__(self, text, gap, name, role=None):
        self.text, self.gap, self.name, self.role = text, gap, name, role

    def do(self, journey):
        target = journey.find(self.name) if self.role is None else next(
            (n for n in journey.nodes() if n.name == self.name and n.role == self.role), None)
        if target is None:
            journey.stop(self, "no showing control named %r" % self.name)
        x, y = target.centre()
        left, top, width, height = journey.window_box()
        if not (left <= x < left + width and top <= y < top + height):
            journey.stop(self, "the control named %r lies outside the window" % self.name)
        # xdotool's type takes every word after it as text: the pointer
        # goes to the control first, and the pause and the click follow in
        # a second chain, whose start costs a few milliseconds of the gap.
        journey.xdotool("mousemove", "--sync", x, y)
        journey.xdotool("type", "--delay", 25, self.text)
        journey.xdotool("sleep", "%.3f" % (self.gap / 1000), "click", 1)

    def __str__(self):
        return "type %r, click %r %d ms later" % (self.text, self.name, self.gap)


class type_then_quit(Action):
    """Keys typed into the focused control, then, `gap` milliseconds after
    the last key, the window's close as the window manager sends it (a
    user who types and at once closes the window), or with `signal`
    SIGTERM, as the desktop session's end sends it. The gap is the
    scenario's own input timing."""

    def __init__(self, text, gap, signal=False):
        self.text, self.gap, self.signal = text, gap, signal

    def do(self, journey):
        window = journey.find_window()
        journey.xdotool("type", "--delay", 25, self.text)
        time.sleep(self.gap / 1000)
        if self.signal:
            journey.process.send_signal(signal.SIGTERM)
        else:
            send_delete_window(journey.session.env["DISPLAY"], window)

    def __str__(self):
        return "type %r, %s %d ms later" % (
            self.text, "end the app with SIGTERM" if self.signal else "close the window",
            self.gap)


class type_fact(Action):
    """The text an earlier step read (a `read` fact), typed into the focused
    control."""

    def __init__(self, fact):
        self.fact = fact

    def do(self, journey):
        journey.xdotool("type", "--delay", 25, journey.facts[self.fact])

    def __str__(self):
        return "type the %s" % self.fact


class key(Action):
    def __init__(self, *keys):
        self.keys = keys

    def do(self, journey):
        journey.xdotool("key", "--delay", 40, *self.keys)

    def __str__(self):
        return "press " + " ".join(self.keys)


class resize(Action):
    def __init__(self, width, height):
        self.width, self.height = width, height

    def do(self, journey):
        journey.xdotool("windowsize", journey.find_window(), self.width, self.height)

    def __str__(self):
        return "resize the window to %d×%d" % (self.width, self.height)


class read(Action):
    """Keeps the name of the showing control whose name matches the
    pattern (say, the recovery key) under `fact`, for the checks that
    follow."""

    def __init__(self, pattern, fact):
        self.pattern, self.fact = re.compile(pattern), fact

    def do(self, journey):
        for node in journey.nodes():
            if self.pattern.fullmatch(node.name):
                journey.facts[self.fact] = node.name
                return
        journey.stop(self, "nothing shown matches " + self.pattern.pattern)

    def __str__(self):
        return "read the %s" % self.fact


class scroll_to(Action):
    """The mouse wheel over the control named `over`, one notch at a time,
    until the control named `name` lies inside the window, below `margin`
    pixels from its top (or left, sideways) edge: as a user scrolls until
    a field comes into view."""

    def __init__(self, name, over, sideways=False, margin=120, notches=40):
        self.name, self.over, self.sideways = name, over, sideways
        self.margin, self.notches = margin, notches

    def do(self, journey):
        anchor = journey.find(self.over)
        if anchor is None:
            journey.stop(self, "no showing control named %r" % self.over)
        # Beside the anchor's right edge, in the padding of what scrolls:
        # the pointer stays while the content moves under it, and must not
        # come to rest on a control that takes the wheel itself.
        left, top, width, height = anchor.extents()
        x, y = (left + width // 2, top + height // 2) if self.sideways else \
            (left + width + 10, top + height // 2)
        journey.xdotool("mousemove", "--sync", x, y)
        axis = 0 if self.sideways else 1
        back, forth = (6, 7) if self.sideways else (4, 5)
        box = journey.window_box()
        low, high = box[axis] + self.margin, box[axis] + box[axis + 2] - 60
        for _ in range(self.notches):
            target = journey.find(self.name)
            where = target.extents()[axis] if target is not None else None
            if where is not None and low <= where <= high:
                return
            journey.xdotool("click", back if where is not None and where < low else forth)

    def __str__(self):
        return "scroll %sto %r" % ("sideways " if self.sideways else "", self.name)


# ----------------------------------------------------------------- states


class State:
    def holds(self, journey):
        raise NotImplementedError


class shown(State):
    """For each text, a showing control whose accessible name is (or, with
    partial, contains) it, and whose role is `role` when one is given."""

    def __init__(self, *names, partial=False, role=None):
        self.names, self.partial, self.role = names, partial, role

    def holds(self, journey):
        if journey.exited():
            return False
        present = [n.name for n in journey.nodes() if self.role is None or n.role == self.role]
        if not self.names:
            return bool(present)
        return all(any(p == name or (self.partial and name in p) for p in present)
                   for name in self.names)

    def __str__(self):
        return "shown %s%s" % (" & ".join(repr(n) for n in self.names),
                               " as %s" % self.role if self.role else "")


class focused(State):
    """The showing control that holds the keyboard focus has that name (or,
    for a masked entry, a description that begins with `description`), and
    the role when one is given; with inside, it lies wholly inside the
    window, where the user sees what is typed into it."""

    def __init__(self, name=None, role=None, description=None, inside=False):
        self.name, self.role, self.description, self.inside = name, role, description, inside

    def holds(self, journey):
        if journey.exited():
            return False
        for node in journey.nodes():
            try:
                if not node.accessible.getState().contains(pyatspi.STATE_FOCUSED):
                    continue
                told = node.accessible.description or ""
            except Exception:  # a node that went away while being read
                continue
            if self.role is not None and node.role != self.role:
                continue
            if self.name is not None and node.name != self.name:
                continue
            if self.description is not None and not told.startswith(self.description):
                continue
            if not self.inside:
                return True
            left, top, width, height = journey.window_box()
            x, y, w, h = node.extents()
            return left <= x and top <= y and x + w <= left + width and y + h <= top + height
        return False

    def __str__(self):
        what = repr(self.name) if self.name is not None else "described %r" % self.description
        return "the focus in %s%s%s" % (what, " as %s" % self.role if self.role else "",
                                        ", inside the window" if self.inside else "")


class window_size(State):
    def __init__(self, width, height):
        self.width, self.height = width, height

    def holds(self, journey):
        root = journey.app_root()
        if root is None:
            return False
        for window in root:
            try:
                if tuple(window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))[2:] == \
                        (self.width, self.height):
                    return True
            except Exception:
                pass
        return False

    def __str__(self):
        return "the window is %d×%d" % (self.width, self.height)


class checked(State):
    """The check box (or checkable control) with that name is ticked."""

    def __init__(self, name):
        self.name = name

    def holds(self, journey):
        node = journey.find(self.name)
        return node is not None and node.accessible.getState().contains(pyatspi.STATE_CHECKED)

    def __str__(self):
        return "ticked %r" % self.name


class described(State):
    """The control with that name carries the description (a select's
    chosen value, a PIN entry's count)."""

    def __init__(self, name, description):
        self.name, self.description = name, description

    def holds(self, journey):
        node = journey.find(self.name)
        return node is not None and node.accessible.description == self.description

    def __str__(self):
        return "%r described as %r" % (self.name, self.description)


class field_text(State):
    """The editable control with that name holds the text."""

    def __init__(self, name, text):
        self.name, self.text = name, text

    def holds(self, journey):
        node = journey.find(self.name)
        return node is not None and node.text() == self.text

    def __str__(self):
        return "field %r holds %r" % (self.name, self.text)


class ended(State):
    """The app has ended, whatever its status."""

    def holds(self, journey):
        return journey.exited()

    def __str__(self):
        return "the app has ended"


class exited(State):
    def holds(self, journey):
        return journey.exited() and journey.process.returncode == 0

    def __str__(self):
        return "the app has ended with status 0"


class keyring(State):
    def __init__(self, answers):
        self.answers = answers

    def holds(self, journey):
        return journey.session.keyring_answers() == self.answers

    def __str__(self):
        return "the keyring is %s the bus" % ("on" if self.answers else "off")


class every_control_named(State):
    """Every showing control that takes the focus (a field, a button, a
    choice) has an accessible name: what a screen reader announces. Qt
    Quick gives a masked entry no name whatever the app sets, so a password
    text counts as named by its description."""

    def holds(self, journey):
        self.nameless = []
        for node in journey.nodes():
            try:
                focusable = node.accessible.getState().contains(pyatspi.STATE_FOCUSABLE)
            except Exception:  # a node that went away while being read
                continue
            told = node.name
            if node.role == "password text":
                told = told or node.accessible.description or ""
            if focusable and not told.strip():
                self.nameless.append("%s at %s" % (node.role, node.extents()[:2]))
        return not self.nameless

    def __str__(self):
        missing = getattr(self, "nameless", None)
        return "every control named" + (" (nameless: %s)" % ", ".join(missing) if missing else "")


class both(State):
    def __init__(self, *states):
        self.states = states

    def holds(self, journey):
        return all(s.holds(journey) for s in self.states)

    def __str__(self):
        return " and ".join(str(s) for s in self.states)


class holds(State):
    """A check over the journey's facts or files, named by its text."""

    def __init__(self, text, check):
        self.text, self.check = text, check

    def holds(self, journey):
        return self.check(journey)

    def __str__(self):
        return self.text


# --------------------------------------------------------------- phrases


# The sidebar's caption of the journal's group is a heading of the same
# name as the journal's title: the journal's own button tells them apart.
JOURNAL = both(shown("Journal des interventions", role="heading"),
               shown("Nouvelle intervention", role="push button"))
RECOVERY_KEY = r"[0-9A-Z]{4}(-[0-9A-Z]{4}){13}"
KEPT_KEY = "J’ai conservé ma clé de récupération en lieu sûr"


def new_vault(pin):
    """The rows that create a vault with that PIN, from the first start to
    the journal; the recovery key is kept as the fact "recovery key"."""
    return [
        (start(),                          shown("Créer mon coffre"),                 60),
        (click("Créer mon coffre"),        shown("Choisissez un code PIN"),           10),
        (type_text(pin, "the PIN"),        shown("Confirmez le code PIN"),            10),
        (type_text(pin, "the PIN again"),  shown("Continuer"),                        30),
        (read(RECOVERY_KEY, "recovery key"), shown("Copier"),                         5),
        (click(KEPT_KEY),                  checked(KEPT_KEY),                         5),
        (click("Continuer"),               JOURNAL,                                   30),
    ]


# ------------------------------------------------------------------ log


def free_of_thread_complaints(journey):
    """The app's standard streams in its latest start hold none of Qt's
    complaints about objects ended from a thread that does not own them."""
    path = os.path.join(journey.session.artefacts, "orvane-%d.log" % journey.starts)
    with open(path, "rb") as log:
        text = log.read().decode("utf-8", "replace")
    return "QObject" not in text and "Timers cannot" not in text


def editor_closed_on(last_name):
    """A check that the editor has closed and the journal shows the row of
    `last_name` (as the journal writes it, in capitals)."""
    def closed(journey):
        names = [n.name for n in journey.nodes()]
        return "Prénom" not in names and any(n.endswith(" " + last_name) for n in names)
    return closed


def log_free_of(journey, secrets):
    """The app's log file in the data folder, when it has one, and its
    standard output holds none of the texts."""
    texts = [t for t in secrets if t]
    paths = [os.path.join(journey.session.artefacts, f)
             for f in os.listdir(journey.session.artefacts) if f.startswith("orvane-")]
    for name in os.listdir(journey.session.data) if os.path.isdir(journey.session.data) else []:
        if name.startswith("tavrel.log"):
            paths.append(os.path.join(journey.session.data, name))
    for path in paths:
        with open(path, "rb") as log:
            content = log.read().decode("utf-8", "replace")
        for text in texts:
            if text in content:
                return False
    return True
