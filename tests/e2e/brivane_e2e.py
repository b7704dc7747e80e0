#!/usr/bin/env python3
"""Drives the built brivane-web like a user does, on the display the test runner gives.

A loopback server plays both the web (it serves the home page and any other path) and the
HTTP proxy the program is told to use, so that every search, dictionary and translation request
ends on 127.0.0.1 and is recorded instead of leaving the machine. Windows are found and
clicked with xdotool and measured with xwininfo, in screen pixels.
"""

import functools
import html
import http.server
import json
import os
import re
import shutil
import signal
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
from dataclasses import dataclass, field

PROGRAM = None  # the program under test, set by run() from the command line
TITLE = "Brivane-Web"
WAIT = 30.0  # seconds; generous, the machine has two cores and WebKit starts three processes


@dataclass(frozen=True)
class Box:
    """A control's box inside a window's client area, in pixels."""

    x: int
    y: int
    w: int
    h: int

    def centre(self):
        return (self.x + self.w // 2, self.y + self.h // 2)


@dataclass(frozen=True)
class Form:
    """A window as its control table lays it out at 96 dpi: the client size, which tells the
    windows apart (they all share one title), the place of the client area (None: the system
    places the window), and each control's kind and box."""

    client: tuple
    place: tuple | None
    kinds: dict
    boxes: dict


GEOMETRY_FILE = "control_geometry.json"
# Names the geometry file where the program under test is not the built one (an installed copy).
GEOMETRY_VARIABLE = "BRIVANE_CONTROL_GEOMETRY"


def geometry_path(program=None):
    """The geometry file the build writes from the control tables beside the program: that of
    `program`, or of the program under test."""
    named = os.environ.get(GEOMETRY_VARIABLE)
    if named:
        return named
    program = program or PROGRAM
    if not program:
        raise RuntimeError("no program under test to find the control geometry beside")
    return os.path.join(os.path.dirname(os.path.abspath(program)), GEOMETRY_FILE)


@functools.cache
def _read_forms(path):
    try:
        with open(path, encoding="utf-8") as file:
            tables = json.load(file)
    except OSError as error:
        raise RuntimeError(
            f"no control geometry ({error}): the build writes {GEOMETRY_FILE} beside the "
            f"program, or {GEOMETRY_VARIABLE} names it"
        ) from error
    return {
        name: Form(
            tuple(table["client"]),
            tuple(table["place"]) if table["place"] else None,
            {control: row["kind"] for control, row in table["controls"].items()},
            {control: Box(*row["box"]) for control, row in table["controls"].items()},
        )
        for name, table in tables.items()
    }


def forms(program=None):
    """Every window's Form by its table's name (Form1 to Form4), as the build wrote them beside
    `program`, or beside the program under test."""
    return _read_forms(geometry_path(program))


_WINDOWS = {"MAIN": "Form1", "RESULTS": "Form2", "SETTINGS": "Form3", "TRANSLATION": "Form4"}


def __getattr__(name):
    """MAIN, RESULTS, SETTINGS and TRANSLATION: that window's control boxes by control name;
    MAIN_SIZE and the like: its client size. Read from the geometry file when first asked for,
    once the program under test is known."""
    if name in _WINDOWS:
        return forms()[_WINDOWS[name]].boxes
    if name.endswith("_SIZE") and name[: -len("_SIZE")] in _WINDOWS:
        return forms()[_WINDOWS[name[: -len("_SIZE")]]].client
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


# Pages the server has by name; any other path gets a page titled after the path, and any
# request sent to it as a proxy a page titled after the far host.
PAGE_TITLES = {
    "/home.html": "Brivane test home",
    "/other.html": "Brivane test other page",
}


@dataclass(frozen=True)
class Request:
    """One request as the server received it, with its query already decoded as UTF-8."""

    method: str
    target: str  # the request line's target, as sent
    via_proxy: bool  # sent to the server as a proxy (absolute URI or CONNECT)
    host: str
    port: int | None
    path: str
    query: dict = field(hash=False)
    client_port: int = 0  # the connection it came on, known by the program's end of it

    def value(self, name):
        """The one value of query field `name`; None when it is missing or repeated."""
        values = self.query.get(name, [])
        return values[0] if len(values) == 1 else None

    def __str__(self):
        return f"{self.method} {self.target}{' (proxy)' if self.via_proxy else ''}"


def page(title):
    # The style sheet is asked for only once the page is in: a sign that it has loaded.
    escaped = html.escape(title)
    return (
        '<!DOCTYPE html><html><head><meta charset="utf-8">'
        f'<title>{escaped}</title><link rel="stylesheet" href="/style.css"></head>'
        f"<body><h1>{escaped}</h1></body></html>"
    ).encode("utf-8")


class LoopbackHandler(http.server.BaseHTTPRequestHandler):
    """Answers every request itself, as an origin server and as an HTTP proxy that forwards
    nothing. Tunnels are refused: an https request must not leave the machine either."""

    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class names it so
        pass

    def answer(self, status, content_type=None, body=b""):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        # Every visit must reach the server to be seen; nothing comes from a cache.
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def target(self):
        """The request's address split, and the host asked for: from the address when the
        request came as to a proxy, else from the Host header."""
        split = urllib.parse.urlsplit(self.path)
        if split.scheme and split.netloc:
            return split, True, split.hostname or "", split.port
        header = urllib.parse.urlsplit("//" + (self.headers.get("Host") or ""))
        return split, False, header.hostname or "", header.port

    def do_CONNECT(self):
        self.send_response(403)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True


class _Handler(LoopbackHandler):
    server_version = "BrivaneE2E/1"

    def setup(self):
        # One handler serves one connection, from its opening on.
        self.server.connections.add(self.client_address[1])
        super().setup()

    def _record(self):
        if self.command == "CONNECT":
            host, _, port = self.path.rpartition(":")
            request = Request(self.command, self.path, True, host, int(port or 0), "", {},
                              self.client_address[1])
            self.server.recorder.add(request)
            return request
        split, via_proxy, host, port = self.target()
        query = urllib.parse.parse_qs(
            split.query, keep_blank_values=True, encoding="utf-8", errors="replace"
        )
        request = Request(
            self.command, self.path, via_proxy, host, port, split.path or "/", query,
            self.client_address[1],
        )
        self.server.recorder.add(request)
        return request

    def _discard_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)

    def do_GET(self):
        self._discard_body()
        request = self._record()
        served = self.server.pages.get((request.host, request.path))
        if served is not None:
            self.answer(200, "text/html; charset=utf-8", served)
        elif request.path == "/style.css":
            self.answer(200, "text/css", b"body { background: #fff; }\n")
        elif request.via_proxy:
            # Stands in for the far site: answered here, never forwarded.
            self.answer(200, "text/html; charset=utf-8", page(f"proxied {request.host}"))
        else:
            title = PAGE_TITLES.get(request.path, f"Brivane test page {request.path}")
            self.answer(200, "text/html; charset=utf-8", page(title))

    do_HEAD = do_GET
    do_POST = do_GET

    def do_CONNECT(self):
        self._record()
        super().do_CONNECT()


class Recorder:
    """What the server saw, in arrival order, for threads to wait on."""

    def __init__(self):
        self._seen = []
        self._changed = threading.Condition()

    def add(self, item):
        with self._changed:
            self._seen.append(item)
            self._changed.notify_all()

    def snapshot(self):
        with self._changed:
            return list(self._seen)

    def wait(self, predicate, timeout):
        """The first item for which `predicate` holds; None when none came within `timeout`."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for item in self._seen:
                    if predicate(item):
                        return item
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A stopped program drops its open connections; that is no fault of anyone's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class LoopbackServer:
    """A server on 127.0.0.1, on a port of the system's choosing, answering with `handler` on
    threads of its own. Handlers reach its Recorder as `self.server.recorder`."""

    def __init__(self, handler):
        self._server = _Server(("127.0.0.1", 0), handler)
        self.recorder = self._server.recorder = Recorder()
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def stop(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=10)


class WebAndProxyServer(LoopbackServer):
    """Origin server and HTTP proxy that records every request."""

    def __init__(self):
        super().__init__(_Handler)
        self._server.pages = {}
        self.connections = self._server.connections = Recorder()

    def serve(self, host, path, body):
        """Answers requests for `path` on `host` (also as the proxy) with the page `body`."""
        self._server.pages[(host, path)] = body.encode("utf-8")

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def requests(self):
        return self.recorder.snapshot()

    def wait_for(self, predicate, timeout=WAIT):
        return self.recorder.wait(predicate, timeout)

    def unused_connections(self):
        """The connections made to the server that no request has come on yet, by the
        program's port, in the order they came."""
        used = {request.client_port for request in self.requests()}
        return [port for port in self.connections.snapshot() if port not in used]


@dataclass(frozen=True)
class XWindow:
    id: int
    x: int
    y: int
    width: int
    height: int

    @property
    def size(self):
        return (self.width, self.height)

    @property
    def position(self):
        return (self.x, self.y)


_GEOMETRY = {
    "x": re.compile(r"Absolute upper-left X:\s+(-?\d+)"),
    "y": re.compile(r"Absolute upper-left Y:\s+(-?\d+)"),
    "width": re.compile(r"Width:\s+(\d+)"),
    "height": re.compile(r"Height:\s+(\d+)"),
}


def _window_geometry(window_id, env, popups):
    result = subprocess.run(
        ["xwininfo", "-id", str(window_id)], env=env, capture_output=True, text=True, timeout=10
    )
    if result.returncode != 0 or "IsViewable" not in result.stdout:
        return None  # gone or unmapped since the search
    if not popups and re.search(r"Override Redirect State:\s+yes", result.stdout):
        return None  # a tooltip, which the toolkit titles after the program as well
    values = {}
    for name, pattern in _GEOMETRY.items():
        match = pattern.search(result.stdout)
        if not match:
            return None
        values[name] = int(match.group(1))
    return XWindow(window_id, **values)


def mapped_windows(env=None, name=TITLE, popups=False):
    """Every mapped top-level window titled `name` (Brivane-Web unless given), with its absolute
    position and size, on the display of `env` (this process's environment when None); with
    `popups`, windows the window manager does not handle (menus, tooltips) too."""
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"],
        env=env,
        capture_output=True,
        text=True,
        timeout=10,
    )
    windows = []
    for line in result.stdout.split():
        geometry = _window_geometry(int(line), env, popups)
        if geometry:
            windows.append(geometry)
    return windows


def poll(condition, timeout=WAIT, interval=0.1):
    """Calls `condition` until it returns something true, for at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def xdotool(*args, env=None):
    subprocess.run(["xdotool", *args], env=env, check=True, timeout=60)


def focus(window):
    """Gives `window` the keyboard focus; False when it did not take it."""

    def focused():
        result = subprocess.run(
            ["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=10
        )
        return result.stdout.strip() == str(window.id)

    if focused():
        return True
    xdotool("windowfocus", str(window.id))
    return bool(poll(focused))


def click_at(window, box):
    """Clicks the middle of `box`, a place in the window's client area."""
    x, y = box.centre()
    # One xdotool run keeps the move and the click in order on one connection.
    xdotool("mousemove", str(window.x + x), str(window.y + y), "click", "1")


_KEYCODE = re.compile(r"^\s*<(\w+)>\s*=\s*\d+\s*;", re.M)
_ALIAS = re.compile(r"^\s*alias\s*<(\w+)>\s*=\s*<(\w+)>\s*;", re.M)
_SYMBOLS_KEY = re.compile(r"^\s*key\s*<(\w+)>", re.M)


def _section(keymap, kind):
    match = re.search(kind + r'\s*"[^"]*"\s*\{(.*?)^\};', keymap, re.S | re.M)
    if not match:
        raise RuntimeError(f"no {kind} section in the keyboard map")
    return match


def put_on_keyboard(text):
    """Puts every character of `text` that the keyboard map lacks on a key of its own.

    xdotool types such a character by mapping it on a spare key for one key press only, and
    takes the key away again before the program may have read the map: the character is then
    lost now and then. Keys that stay mapped, as on a keyboard layout that has the characters,
    are typed reliably.
    """
    display = os.environ["DISPLAY"]
    keymap = subprocess.run(
        ["xkbcomp", "-xkb", display, "-"], capture_output=True, text=True, check=True, timeout=30
    ).stdout
    symbols = _section(keymap, "xkb_symbols")
    keycodes = _section(keymap, "xkb_keycodes").group(1)
    aliases = dict(_ALIAS.findall(keycodes))
    used = {aliases.get(name, name) for name in _SYMBOLS_KEY.findall(symbols.group(1))}
    spare = [name for name in _KEYCODE.findall(keycodes) if name not in used]
    needed = [f"U{ord(c):04X}" for c in dict.fromkeys(text) if ord(c) > 0x7E]
    known = set(re.findall(r"\bU[0-9A-F]{4,6}\b", symbols.group(1)))
    needed = [keysym for keysym in needed if keysym not in known]
    if not needed:
        return
    if len(needed) > len(spare):
        raise RuntimeError(f"only {len(spare)} spare keys for {len(needed)} characters")
    keys = "".join(f"    key <{k}> {{ [ {s} ] }};\n" for k, s in zip(reversed(spare), needed))
    changed = keymap[: symbols.end(1)] + keys + keymap[symbols.end(1) :]
    subprocess.run(
        ["xkbcomp", "-w", "0", "-", display],
        input=changed,
        capture_output=True,
        text=True,
        check=True,
        timeout=30,
    )


def program_path():
    """The program under test: the first command-line argument, taken off before unittest."""
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(f"usage: {sys.argv[0]} /path/to/brivane-web [unittest options]")
    path = sys.argv.pop(1)
    if not os.access(path, os.X_OK):
        sys.exit(f"not an executable program: {path}")
    return os.path.abspath(path)


def require_throwaway_home():
    """Refuses to go on unless HOME and every XDG folder lie in the throw-away folder that
    run-isolated.sh makes: the tests replace the home page file, and the program keeps its data
    in those folders."""
    scratch = os.environ.get("BRIVANE_TEST_SCRATCH")
    names = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME")
    inside = scratch and all(
        os.path.realpath(os.environ.get(name, "")).startswith(os.path.realpath(scratch) + os.sep)
        for name in names
    )
    if not inside:
        raise RuntimeError(
            "not in a throw-away home: run through tests/support/run-isolated.sh --display"
        )


def config_home():
    folder = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.environ["HOME"], ".config")
    return os.path.join(folder, "brivane-web")


def home_page_file():
    return os.path.join(config_home(), "Home.txt")


def write_home_page_file(address):
    """A fresh home page file: one line in code page 932, ended by CR LF."""
    require_throwaway_home()
    shutil.rmtree(config_home(), ignore_errors=True)
    os.makedirs(config_home())
    with open(home_page_file(), "wb") as file:
        file.write(address.encode("cp932") + b"\r\n")


def scratch_folder():
    base = os.environ.get("BRIVANE_TEST_SCRATCH") or None
    return tempfile.mkdtemp(prefix="e2e-", dir=base)


class Program:
    """One run of brivane-web, with its proxy pointed at `server` and its output in a log.

    `path` is the program to start with `arguments`: brivane-web itself, or a program that
    starts it (xdg-open), with the same environment."""

    def __init__(self, path, server, arguments=()):
        require_throwaway_home()
        self.server = server
        self.log_path = os.path.join(scratch_folder(), "program.log")
        env = dict(os.environ)
        proxy = f"http://127.0.0.1:{server.port}"
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
            env[name] = proxy
        for name in ("no_proxy", "NO_PROXY"):
            env[name] = ""
        env.pop("all_proxy", None)
        env.pop("ALL_PROXY", None)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [path, *arguments],
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as file:
                return file.read()
        except OSError as error:
            return f"(no program log: {error})"

    def report(self, what):
        """A failure message with what was expected, what the program did, and its log."""
        status = self.process.poll()
        state = "running" if status is None else f"exited with status {status}"
        seen = "\n".join(f"  {request}" for request in self.server.requests()) or "  (none)"
        windows = "\n".join(f"  {window}" for window in mapped_windows()) or "  (none)"
        return (
            f"{what}\nprogram: {state}\nrequests seen:\n{seen}\n"
            f"mapped {TITLE} windows:\n{windows}\nprogram log:\n{self.log()}"
        )

    def stop(self):
        if self.process.poll() is None:
            # The program's own group holds WebKit's helper processes too.
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=10)
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class BrowserTestCase(unittest.TestCase):
    """Starts a recording server and the program with a fresh home page file for each test.

    The program and the server are always stopped afterwards, also when a test fails.
    """

    # The home page file's address, {port} being the server's. No scheme: the program takes it
    # as a web address. A page of another host than 127.0.0.1 comes from the server as the proxy.
    HOME_PAGE = "127.0.0.1:{port}/home.html"

    def program_arguments(self):
        """The command line the program is started with, once the server runs."""
        return []

    def start_program(self):
        """Starts the program under test, once the server runs and the home page is written."""
        return Program(PROGRAM, self.server, self.program_arguments())

    def setUp(self):
        if not os.environ.get("DISPLAY"):
            self.fail("no DISPLAY: run through tests/support/run-isolated.sh --display")
        self.server = WebAndProxyServer()
        self.addCleanup(self.server.stop)
        home_page = self.HOME_PAGE.format(port=self.server.port)
        self.home_url = "http://" + home_page
        write_home_page_file(home_page)
        self.program = self.start_program()
        self.addCleanup(self.program.stop)

    # --- waiting ---------------------------------------------------------------------------

    def wait_for_request(self, predicate, what, timeout=WAIT):
        request = self.server.wait_for(predicate, timeout)
        if request is None:
            self.fail(self.program.report(f"no request {what} within {timeout:.0f} s"))
        return request

    def assert_no_request(self, predicate, what, within):
        """Watches the requests for `within` seconds: a request that must not come fails the
        test as soon as it arrives."""
        request = self.server.wait_for(predicate, within)
        if request is not None:
            self.fail(self.program.report(f"{what}: {request}"))

    def wait_for_window(self, size, what, timeout=WAIT):
        """The one mapped Brivane-Web window of client size `size`."""

        def found():
            matching = [window for window in mapped_windows() if window.size == size]
            return matching[0] if len(matching) == 1 else None

        window = poll(found, timeout)
        if window is None:
            self.fail(self.program.report(f"no {what} window sized {size} in {timeout:.0f} s"))
        return window

    def wait_until_gone(self, window, what, timeout=WAIT):
        if not poll(lambda: all(w.id != window.id for w in mapped_windows()), timeout):
            self.fail(self.program.report(f"the {what} window stayed on screen"))

    def wait_for_page(self, url):
        """Waits until a page of `url`'s host has loaded far enough to ask for its style sheet
        (the first page of that host, so each page waited for here has a host of its own)."""
        host = urllib.parse.urlsplit(url).hostname
        return self.wait_for_request(
            lambda r: r.host == host and r.path == "/style.css",
            f"for the style sheet of {url}",
        )

    def wait_for_home_page(self):
        return self.wait_for_page(self.home_url)

    # --- input -----------------------------------------------------------------------------

    def focus(self, window):
        if not focus(window):
            self.fail(self.program.report(f"window {window.id} did not take the keyboard focus"))

    def click(self, window, box):
        # With no window manager a click does not move the keyboard focus, and a window that
        # comes up takes it: the clicked window is focused here, as click-to-focus would.
        self.focus(window)
        click_at(window, box)

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        put_on_keyboard(text)
        xdotool("type", "--delay", "30", text)

    def replace_text(self, window, box, text):
        """Clicks into a text box, selects what it holds and types `text` over it."""
        self.click(window, box)
        self.key("ctrl+a")
        self.type_text(text)


def x_resources():
    return subprocess.run(
        ["xrdb", "-query"], capture_output=True, text=True, check=True, timeout=30
    ).stdout


def load_x_resources(text):
    subprocess.run(["xrdb", "-load"], input=text, text=True, check=True, timeout=30)


class OwnDisplayTestCase(BrowserTestCase):
    """Starts the program after `prepare` has changed the test's own display and environment
    (X resources such as Xft.dpi, variables such as GDK_SCALE), and undoes both afterwards."""

    def prepare(self):
        pass

    def setUp(self):
        if not os.environ.get("BRIVANE_TEST_SCRATCH"):
            self.skipTest("changes the display: run through tests/support/run-isolated.sh")
        saved_environment = dict(os.environ)
        saved_resources = x_resources()
        self.addCleanup(load_x_resources, saved_resources)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved_environment)))
        self.prepare()
        super().setUp()


def run():
    """Runs the calling script's tests against the program named on the command line."""
    global PROGRAM
    PROGRAM = program_path()
    unittest.main(module="__main__", verbosity=2)
