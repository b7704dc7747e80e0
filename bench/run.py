#!/usr/bin/env python3
"""Start time, memory, three windows and first search of Brivane-Web, against the bare engine.

Every run starts one program on an Xvfb, a session bus and a throw-away HOME of its own. A
loopback server serves a small UTF-8 page whose onload calls back to /onload, and acts as the
HTTP proxy of the run, so the search and translation pages load from their own host names
without leaving the machine (the server answers everything itself and never forwards).

One run of Brivane-Web or of the reference yields five figures:
  start     process start to the home page's onload callback (ms)
  memory    PSS, anonymous PSS and unique pages (Private_Clean + Private_Dirty) of the whole
            process tree, read from /proc/<pid>/smaps_rollup after the page has loaded (MiB)
  search    the Yahoo search click (the reference: a signal that opens a second view) to the
            results page's onload (ms)
  translation  the translate click (the reference: a signal that opens a third view) to the
            translation page's onload (ms)
The details add, among others, the time from each click to its page's request leaving, and
whether that request came on a connection opened before the click (the server knows each
connection by the program's port).
  three     memory of the tree with three windows: home page, search results and translation,
            each on its own host, and how many web processes run
Brivane-Web is measured in two ways of use: "straight", the pointer goes straight to each
button and clicks; and "typed", the user first clicks into the Yahoo box and types the words,
and rests the pointer on the translate button, a second each, before clicking, as users do.
Other small browsers found on the machine (peers) yield start and memory only.

Every subject runs on two networks: "loopback", the server answering at once, and "delayed",
where the server, as the proxy of the run, takes 100 ms to accept a new connection and 50 ms
more for each page it answers, as a real line would.

Runs are interleaved over the rounds (A B C A B C ...); each figure is summarised by minimum,
median and maximum, and every median is set against the reference's of the same renderer.
"""

import argparse
import html
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

from process_memory import process_tree, tree_memory

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import brivane_e2e as e2e  # noqa: E402 - found through the path set just above

# The main window's controls used, by their names in its control table (Form1); their boxes
# come from the geometry the build writes from the tables beside the program.
YAHOO_BUTTON = "Command9"
TRANSLATE_BUTTON = "Command7"
YAHOO_BOX = "Text2"
# How long a user of the typed way rests between showing their intent and clicking.
TYPING_TIME = 1.0
# How long a click after resting on a button holds it down, as a hand does. Released 3 ms after
# the press, as two xdotool calls in a row do, such a click was lost in about 1 run of 30: the
# press hides the button's tooltip, which relays the window out, and GTK's stand-in pointer
# motion that follows asks the X server for the buttons, which has the release already, before
# the release itself is handled; the button's click ends without a click. With the pointer
# straight to the button no tooltip shows, and the click stays as quick as before.
PRESS_HOLD = 0.05
# The delayed network: accepting a connection, and answering each page.
NEW_CONNECTION_DELAY = 0.100
ROUND_TRIP_DELAY = 0.050
NETWORKS = ("loopback", "delayed")
SEARCH_HOST = "search.yahoo.co.jp"
SEARCH_URL = f"http://{SEARCH_HOST}/bin/search?p="
TRANSLATION_HOST = "translation.infoseek.co.jp"
TRANSLATION_PREFIX = (
    f"http://{TRANSLATION_HOST}/cgi-bin/infoseek/infoseek.cgi"
    "?v=100&id=0011&t=4&e=EJ&gen_type=url&u="
)
# The home page has a public-looking name, answered by the run's server as the proxy: the
# translate button sends no address of this computer.
HOME_HOST = "www.brivane-bench.test"
RENDERERS = ("default", "gl", "cairo")
MIB = 1024.0


def log(message):
    print(message, file=sys.stderr, flush=True)


# --- the loopback web and proxy server ----------------------------------------------------


def page(host):
    title = html.escape(f"ベンチマーク {host}")
    return (
        '<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8">'
        f"<title>{title}</title></head>"
        "<body onload=\"new Image().src = '/onload?t=' + Date.now()\">"
        f"<h1>{title}</h1>"
        "<p>このページは読み込みが終わると、サーバーに知らせます。"
        "日本語の文字が正しく表示されることも確かめます。</p>"
        "</body></html>"
    ).encode("utf-8")


@dataclass(frozen=True)
class _Event:
    what: str  # "page" or "onload"
    host: str
    when: float  # time.monotonic()
    port: int  # the connection it came on, known by the program's end of it


class _Handler(e2e.LoopbackHandler):
    def setup(self):
        self.server.opened[self.client_address[1]] = time.monotonic()
        time.sleep(self.server.delays[0])
        super().setup()

    def do_GET(self):
        now = time.monotonic()
        split, _, host, _ = self.target()
        # The onload callback only reports a time; it is not part of what a user waits for.
        if split.path == "/onload":
            self.server.recorder.add(_Event("onload", host, now, self.client_address[1]))
            self.answer(204)
            return
        self.server.recorder.add(_Event("page", host, now, self.client_address[1]))
        time.sleep(self.server.delays[1])
        if split.path == "/favicon.ico":
            self.answer(404)
        else:
            self.answer(200, "text/html; charset=utf-8", page(host))

    do_HEAD = do_GET


class Server(e2e.LoopbackServer):
    """Serves the benchmark page and notes when each host's page was asked for and loaded; on
    the delayed network it takes its time to accept connections and answer pages."""

    def __init__(self, network="loopback"):
        super().__init__(_Handler)
        self._server.delays = (
            (NEW_CONNECTION_DELAY, ROUND_TRIP_DELAY) if network == "delayed" else (0.0, 0.0)
        )
        self._server.opened = {}  # when each connection came, by the program's port

    @property
    def home_url(self):
        return f"http://{HOME_HOST}/page.html"

    def wait_for(self, what, host, after, timeout):
        """The time of the first `what` from `host` at or after `after`; None on timeout."""
        event = self.recorder.wait(
            lambda e: e.what == what and e.host == host and e.when >= after, timeout
        )
        return event.when if event else None

    def came_on_connection_ahead(self, host, after):
        """Whether the first page request from `host` at or after `after` came on a connection
        opened before `after`."""
        event = self.recorder.wait(
            lambda e: e.what == "page" and e.host == host and e.when >= after, 0
        )
        return event is not None and self._server.opened.get(event.port, after) < after


def query_value(text):
    """Percent-encodes every byte but the unreserved ones, as the program's search strip does."""
    return urllib.parse.quote(text, safe="-._~")


# --- one isolated run -------------------------------------------------------------------------


TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


def cpu_ms(pids):
    """CPU time the processes used so far, their waited-for children included, in ms."""
    ticks = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        ticks += sum(int(value) for value in fields[11:15])  # utime stime cutime cstime
    return ticks * TICK_MS


def system_busy_ms():
    """CPU time all processors spent busy since boot, in ms."""
    with open("/proc/stat", encoding="utf-8") as file:
        values = [int(value) for value in file.readline().split()[1:]]
    idle = values[3] + values[4]  # idle and iowait
    return (sum(values[:8]) - idle) * TICK_MS


def own_cpu_ms():
    """CPU time of this harness and the tools it ran (xdotool, kill) so far, in ms."""
    times = os.times()
    return (times.user + times.system + times.children_user + times.children_system) * 1000.0


class ForeignLoad:
    """CPU used during a run by processes that are neither the measured tree nor its helpers.

    Other work on the machine stretches wall-clock figures; runs it disturbed are repeated.
    """

    def __init__(self):
        self._started = time.monotonic()
        self._busy = system_busy_ms()
        self._own = own_cpu_ms()

    def cores(self, accounted_ms):
        """Average processors kept busy by others, given the CPU ms the run accounts for."""
        elapsed = (time.monotonic() - self._started) * 1000.0
        foreign = (system_busy_ms() - self._busy) - (own_cpu_ms() - self._own) - accounted_ms
        return max(foreign, 0.0) / elapsed if elapsed > 0 else 0.0


def wait_until_quiet(limit_cores, longest):
    """Waits (at most `longest` s) until the machine's processors are busy below `limit_cores`
    on average over one second; returns the last load seen, in processors."""
    deadline = time.monotonic() + longest
    while True:
        before, own = system_busy_ms(), own_cpu_ms()
        time.sleep(1.0)
        load = ((system_busy_ms() - before) - (own_cpu_ms() - own)) / 1000.0
        if load <= limit_cores or time.monotonic() >= deadline:
            return load


class RunFailed(Exception):
    pass


def wait_for_line(stream, timeout):
    """The first line of a child's pipe, or '' when none arrives within `timeout` seconds."""
    result = []
    reader = threading.Thread(target=lambda: result.append(stream.readline()), daemon=True)
    reader.start()
    reader.join(timeout)
    return result[0].strip() if result else ""


class Session:
    """A throw-away HOME with XDG folders, its own Xvfb and session bus, and the server."""

    def __init__(self, scratch_parent, cache=None, network="loopback"):
        self.scratch = tempfile.mkdtemp(prefix="brivane-bench.", dir=scratch_parent)
        self.server = Server(network)
        self._helpers = []
        self.env = self._environment()
        if cache:
            self.env["XDG_CACHE_HOME"] = cache
        self._start_display()
        self._start_bus()

    def _environment(self):
        env = {
            name: value
            for name, value in os.environ.items()
            if name
            not in (
                "WAYLAND_DISPLAY",
                "GDK_BACKEND",
                "GSK_RENDERER",
                "DBUS_SESSION_BUS_ADDRESS",
                "all_proxy",
                "ALL_PROXY",
                "SESSION_MANAGER",
            )
        }
        for name in ("home", "config", "data", "cache", "state", "runtime"):
            os.makedirs(os.path.join(self.scratch, name), mode=0o700)
        env.update(
            HOME=os.path.join(self.scratch, "home"),
            XDG_CONFIG_HOME=os.path.join(self.scratch, "config"),
            XDG_DATA_HOME=os.path.join(self.scratch, "data"),
            XDG_CACHE_HOME=os.path.join(self.scratch, "cache"),
            XDG_STATE_HOME=os.path.join(self.scratch, "state"),
            XDG_RUNTIME_DIR=os.path.join(self.scratch, "runtime"),
            NO_AT_BRIDGE="1",
            GTK_A11Y="none",
        )
        env.setdefault("LANG", "C.UTF-8")
        proxy = f"http://127.0.0.1:{self.server.port}"
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
            env[name] = proxy
        env["no_proxy"] = env["NO_PROXY"] = ""
        return env

    def _start_display(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-dpi", "96",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        self._helpers.append(xvfb)
        self.helper_pids = [xvfb.pid]
        with os.fdopen(read_end) as displays:
            number = wait_for_line(displays, 10)
        if not number.isdigit():
            raise RunFailed("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"

    def _start_bus(self):
        # A desktop session has a session bus; without one GTK and the browsers warn and some
        # try to start their own.
        if not shutil.which("dbus-daemon"):
            return
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            env=self.env,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
        )
        self._helpers.append(bus)
        self.helper_pids.append(bus.pid)
        address = wait_for_line(bus.stdout, 10)
        if not address:
            raise RunFailed("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def write_home_page_file(self, address):
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "brivane-web")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Home.txt"), "wb") as file:
            file.write(address.encode("cp932") + b"\r\n")

    def start(self, argv, extra_env):
        """Starts the program; returns the process and the time just before it was started."""
        env = dict(self.env)
        env.update(extra_env)
        self.log_path = os.path.join(self.scratch, "program.log")
        with open(self.log_path, "wb") as output:
            started = time.monotonic()
            process = subprocess.Popen(
                argv,
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )
        self.process = process
        return process, started

    def program_log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as file:
                return file.read()[-3000:]
        except (OSError, AttributeError):
            return ""

    def wait_for(self, what, host, after, timeout):
        """When the server saw `what` ("page" request or "onload") from `host` after `after`."""
        when = self.server.wait_for(what, host, after, timeout)
        if when is None:
            state = "running" if self.process.poll() is None else f"exit {self.process.returncode}"
            raise RunFailed(
                f"no {what} from {host} within {timeout:.0f} s ({state})\n{self.program_log()}"
            )
        return when

    def run_tool(self, *argv):
        subprocess.run(argv, env=self.env, check=True, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        process = getattr(self, "process", None)
        if process is not None:
            leftovers = process_tree(process.pid)
            for pid in leftovers:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            for pid in leftovers:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            process.wait(timeout=10)
        for helper in reversed(self._helpers):
            helper.terminate()
            try:
                helper.wait(timeout=10)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper.wait(timeout=10)
            if helper.stdout:
                helper.stdout.close()
        self.server.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)


# --- the measured programs --------------------------------------------------------------------


def main_window(session, client_size, timeout):
    """Absolute position of Brivane-Web's main window client area, once it is mapped."""

    def found():
        windows = e2e.mapped_windows(session.env)
        return next((window for window in windows if window.size == client_size), None)

    window = e2e.poll(found, timeout)
    if window is None:
        raise RunFailed("the main window did not appear")
    return window.position


@dataclass
class Subject:
    """One program as measured: its name, how to start it, what it can take part in."""

    name: str
    kind: str  # "program", "reference" or "peer"
    argv: list
    env: dict = field(default_factory=dict)
    renderer: str = "default"
    network: str = "loopback"
    typed: bool = False  # the program used the typed way (see the top of this file)
    main_form: e2e.Form | None = None  # Brivane-Web's main window, where it clicks

    def measure(self, session, settle, timeout):
        session.write_home_page_file(f"{HOME_HOST}/page.html")
        home_url = session.server.home_url
        argv = [part.replace("{home}", home_url).replace("{scratch}", session.scratch)
                for part in self.argv]
        if self.kind == "reference":
            argv[1:1] = ["--later", SEARCH_URL,
                         "--later", TRANSLATION_PREFIX + query_value(home_url) + "&sand=0"]
        load = ForeignLoad()
        helpers_before = cpu_ms(session.helper_pids)
        process, started = session.start(argv, self.env)
        loaded = session.wait_for("onload", HOME_HOST, started, timeout)
        tree_cpu = cpu_ms(process_tree(process.pid))
        requested = session.wait_for("page", HOME_HOST, started, 0)
        figures = {"start": (loaded - started) * 1000.0,
                   "start_request": (requested - started) * 1000.0,
                   "start_cpu": tree_cpu}

        def foreign_load():
            accounted = cpu_ms(process_tree(process.pid))
            accounted += cpu_ms(session.helper_pids) - helpers_before
            return load.cores(accounted)

        time.sleep(settle)
        figures.update({f"memory_{k}": v for k, v in tree_memory(process.pid).items()})
        if self.kind == "peer":
            figures["foreign_load"] = foreign_load()
            return figures

        if self.kind == "program":
            form = self.main_form
            x, y = main_window(session, form.client, timeout)

            pointer = {"on": None}

            def point_at(control):
                # xdotool's --sync waits for a move that never comes when the pointer is already
                # there (some 15 s): a pointer resting on the control stays.
                if pointer["on"] == control:
                    return
                centre_x, centre_y = form.boxes[control].centre()
                e2e.xdotool("mousemove", "--sync", str(x + centre_x), str(y + centre_y),
                            env=session.env)
                pointer["on"] = control

            def press(control):
                # The button acts on release; the interval starts just before it is sent.
                point_at(control)
                e2e.xdotool("mousedown", "1", env=session.env)
                if self.typed:
                    time.sleep(PRESS_HOLD)
                now = time.monotonic()
                e2e.xdotool("mouseup", "1", env=session.env)
                return now

            def before_search():
                if self.typed:
                    point_at(YAHOO_BOX)
                    e2e.xdotool("click", "1", env=session.env)
                    e2e.xdotool("key", "ctrl+a", "BackSpace", env=session.env)
                    e2e.xdotool("type", "neko", env=session.env)
                    time.sleep(TYPING_TIME)

            def before_translation():
                if self.typed:
                    point_at(TRANSLATE_BUTTON)
                    time.sleep(TYPING_TIME)
        else:

            def press(_control):
                now = time.monotonic()
                session.run_tool("kill", "-USR2", str(process.pid))
                return now

            before_search = before_translation = lambda: None

        before_search()
        tree_cpu = cpu_ms(process_tree(process.pid))
        clicked = press(YAHOO_BUTTON)
        loaded = session.wait_for("onload", SEARCH_HOST, clicked, timeout)
        figures["search_cpu"] = cpu_ms(process_tree(process.pid)) - tree_cpu
        requested = session.wait_for("page", SEARCH_HOST, clicked, 0)
        figures["search"] = (loaded - clicked) * 1000.0
        figures["search_request"] = (requested - clicked) * 1000.0
        figures["search_ahead"] = float(
            session.server.came_on_connection_ahead(SEARCH_HOST, clicked)
        )
        before_translation()
        clicked = press(TRANSLATE_BUTTON)
        loaded = session.wait_for("onload", TRANSLATION_HOST, clicked, timeout)
        requested = session.wait_for("page", TRANSLATION_HOST, clicked, 0)
        figures["translation"] = (loaded - clicked) * 1000.0
        figures["translation_request"] = (requested - clicked) * 1000.0
        figures["translation_ahead"] = float(
            session.server.came_on_connection_ahead(TRANSLATION_HOST, clicked)
        )
        time.sleep(settle)
        figures.update({f"three_{k}": v for k, v in tree_memory(process.pid).items()})
        figures["foreign_load"] = foreign_load()
        return figures


def peers():
    """Other small browsers installed on the machine, started on the home page."""
    found = []
    if shutil.which("surf"):
        found.append(Subject("surf", "peer", ["surf", "{home}"]))
    if shutil.which("epiphany-browser"):
        found.append(Subject("epiphany-browser", "peer",
                             ["epiphany-browser", "--new-window", "{home}"]))
    if shutil.which("falkon"):
        # QtWebEngine refuses its sandbox as root; the setting is the same for everyone else.
        found.append(Subject("falkon", "peer", ["falkon", "--no-extensions", "{home}"],
                             env={"QTWEBENGINE_DISABLE_SANDBOX": "1"}))
    if shutil.which("chromium"):
        found.append(Subject("chromium --app", "peer", [
            "chromium", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
            "--password-store=basic", "--user-data-dir={scratch}/chromium", "--app={home}"]))
    return found


def main_form(program, built):
    """The main window of `program` as the build wrote it beside the program; a variant that
    has none beside it (a script that execs a build) has that of the built program."""
    try:
        return e2e.forms(program)["Form1"]
    except RuntimeError:
        return e2e.forms(built)["Form1"]


def subjects(args):
    chosen = []
    for network in args.networks:
        for renderer in args.renderers:
            env = {} if renderer == "default" else {"GSK_RENDERER": renderer}
            tag = f" [{renderer}]" + ("" if network == "loopback" else f" {network}")

            def add(name, kind, argv, typed=False, main_form=None):
                chosen.append(
                    Subject(name + tag, kind, argv, env, renderer, network, typed, main_form)
                )

            for program in [args.program, *args.variant]:
                name = "brivane-web" if program == args.program else os.path.basename(program)
                form = main_form(program, args.program)
                add(name, "program", [program], main_form=form)
                add(name + " typed", "program", [program], typed=True, main_form=form)
            if args.reference:
                add("reference", "reference", [args.reference, "{home}"])
                if not args.no_related:
                    add("reference --related", "reference",
                        [args.reference, "--related", "{home}"])
    if args.peers:
        wanted = set(args.peers.split(",")) if args.peers != "all" else None
        chosen.extend(p for p in peers() if wanted is None or p.name.split()[0] in wanted)
    return chosen


# --- summary ----------------------------------------------------------------------------------

METRICS = [
    # key, label, unit, divisor
    ("start", "start to home page onload", "ms", 1),
    ("memory_unique", "tree memory after load, unique pages", "MiB", MIB),
    ("memory_pss", "tree memory after load, PSS", "MiB", MIB),
    ("memory_pss_anon", "tree memory after load, Pss_Anon", "MiB", MIB),
    ("search", "first search click to results onload", "ms", 1),
    ("translation", "translate click to translation onload", "ms", 1),
    ("three_unique", "three windows, unique pages", "MiB", MIB),
    ("three_pss", "three windows, PSS", "MiB", MIB),
    ("three_pss_anon", "three windows, Pss_Anon", "MiB", MIB),
]
DETAIL = [
    ("start_cpu", "CPU time of the tree until home page onload", "ms", 1),
    ("search_cpu", "CPU time of the tree from search click to results onload", "ms", 1),
    ("start_request", "start to home page request", "ms", 1),
    ("search_request", "search click to results page request", "ms", 1),
    ("translation_request", "translate click to translation page request", "ms", 1),
    ("search_ahead", "search request on a connection opened before the click (1 yes, 0 no)",
     "", 1),
    ("translation_ahead",
     "translation request on a connection opened before the click (1 yes, 0 no)", "", 1),
    ("memory_unique_ui", "after load: UI process unique", "MiB", MIB),
    ("memory_unique_web", "after load: web processes unique", "MiB", MIB),
    ("memory_unique_network", "after load: network process unique", "MiB", MIB),
    ("memory_unique_other", "after load: other processes unique", "MiB", MIB),
    ("memory_processes", "after load: processes", "", 1),
    ("three_unique_ui", "three windows: UI process unique", "MiB", MIB),
    ("three_unique_web", "three windows: web processes unique", "MiB", MIB),
    ("three_web_processes", "three windows: web processes", "", 1),
    ("three_processes", "three windows: processes", "", 1),
    ("foreign_load", "CPUs kept busy by other processes during the run", "", 1),
]


def reference_for(subject, names):
    """The reference a subject is set against: the plain reference of the same renderer, on the
    same network."""
    if subject.kind == "peer":
        return "reference [default]" if "reference [default]" in names else None
    name = f"reference [{subject.renderer}]"
    if subject.network != "loopback":
        name += f" {subject.network}"
    return name if name in names and name != subject.name else None


def summarise(all_subjects, results, rounds):
    """Markdown tables: min, median, max per subject, and each median over the reference's.

    "paired" is the median of the ratios within a round, which drifting load on the machine
    disturbs less than the ratio of the medians.
    """
    names = [s.name for s in all_subjects]
    lines = []
    for table in (METRICS, DETAIL):
        lines.append("| figure | program | runs | min | median | max | ratio | paired |")
        lines.append("|---|---|---|---|---|---|---|---|")
        for key, label, unit, divisor in table:
            for subject in all_subjects:
                values = {r["round"]: r[key] / divisor for r in results[subject.name] if key in r}
                if not values:
                    continue
                median = statistics.median(values.values())
                ratio = paired = ""
                against = reference_for(subject, names)
                if against and table is METRICS:
                    reference = {r["round"]: r[key] / divisor
                                 for r in results[against] if key in r}
                    if reference and statistics.median(reference.values()) > 0:
                        ratio = f"{median / statistics.median(reference.values()):.3f}"
                    pairs = [values[n] / reference[n] for n in values
                             if reference.get(n, 0) > 0]
                    if pairs:
                        paired = f"{statistics.median(pairs):.3f}"
                shown = f"{label} ({unit})" if unit else label
                lines.append(
                    f"| {shown} | {subject.name} | {len(values)}/{rounds} "
                    f"| {min(values.values()):.1f} | {median:.1f} | {max(values.values()):.1f} "
                    f"| {ratio} | {paired} |"
                )
        lines.append("")
    return "\n".join(lines)


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as file:
            model = next((line.split(":", 1)[1].strip() for line in file
                          if line.startswith("model name")), "")
    except OSError:
        pass
    memory = subprocess.run(["free", "-h"], capture_output=True, text=True).stdout.strip()
    return (f"{time.strftime('%Y-%m-%d %H:%M %Z')}; {platform.node()}; "
            f"{os.cpu_count()} CPUs ({model})\n{memory}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", help="the built brivane-web")
    parser.add_argument("--reference", help="the built brivane-reference")
    parser.add_argument("--variant", action="append", default=[],
                        help="another build of brivane-web (or a script that execs one) to "
                             "measure like the program, e.g. a change under trial; repeatable")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1,
                        help="unrecorded rounds first, to fill the file cache (default 1)")
    parser.add_argument("--renderers", default=",".join(RENDERERS),
                        help="GSK_RENDERER values to measure; 'default' leaves it unset, so "
                             "each program chooses (default: default,gl,cairo)")
    parser.add_argument("--networks", default=",".join(NETWORKS),
                        help="loopback (answers at once), delayed (a real line's delays) or "
                             "both (default: loopback,delayed)")
    parser.add_argument("--no-related", action="store_true",
                        help="leave out the reference whose views share one web process")
    parser.add_argument("--peers", default="all",
                        help="'all', 'none' or a comma list of surf,epiphany-browser,falkon,"
                             "chromium; absent ones are skipped")
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds between a page's onload and reading memory")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--max-foreign-load", type=float, default=0.25,
                        help="repeat a run (up to --retries times) during which other "
                             "processes kept more than this many CPUs busy on average; before "
                             "each run, wait (up to --quiet-wait s) for a second this quiet")
    parser.add_argument("--retries", type=int, default=2)
    parser.add_argument("--quiet-wait", type=float, default=30.0)
    parser.add_argument("--warm-cache", action="store_true",
                        help="keep one XDG_CACHE_HOME per program across its runs (Mesa's "
                             "shader cache among others), as on a desktop used before; "
                             "by default every run starts with empty folders, as a first start")
    parser.add_argument("--json", help="also write every run's figures to this file, "
                                           "updated after each run")
    parser.add_argument("--summarise", metavar="JSON",
                        help="only print the tables of a file written by --json")
    parser.add_argument("--smoke", action="store_true",
                        help="one round of the program alone, default renderer, no warm-up")
    args = parser.parse_args()
    if args.summarise:
        return summarise_saved(args.summarise)
    if not args.program:
        parser.error("--program is needed")
    # A stopped harness still stops its programs and removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if args.smoke:
        args.rounds, args.warmup, args.reference, args.peers = 1, 0, None, "none"
        args.renderers, args.networks = "default", "loopback"
        args.retries, args.quiet_wait = 0, 0.0
    args.renderers = [r for r in args.renderers.split(",") if r]
    args.networks = [n for n in args.networks.split(",") if n]
    if not set(args.networks) <= set(NETWORKS):
        parser.error(f"--networks takes {', '.join(NETWORKS)}")
    args.peers = None if args.peers == "none" else args.peers
    for tool in ("Xvfb", "xdotool", "xwininfo"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed and not installed")
    for path in (args.program, args.reference, *args.variant):
        if path and not os.access(path, os.X_OK):
            sys.exit(f"not an executable program: {path}")
    args.program = os.path.abspath(args.program)
    args.variant = [os.path.abspath(path) for path in args.variant]
    try:
        e2e.forms(args.program)
    except RuntimeError as error:
        sys.exit(f"{args.program}: {error}")
    if args.reference:
        args.reference = os.path.abspath(args.reference)

    chosen = subjects(args)
    results = {s.name: [] for s in chosen}
    scratch_parent = os.environ.get("TMPDIR") or None
    caches = tempfile.mkdtemp(prefix="brivane-bench-caches.", dir=scratch_parent)
    if args.warm_cache and args.warmup < 1:
        sys.exit("--warm-cache needs a warm-up round to fill the caches")
    header = (f"Machine: {machine()}\nRounds: {args.rounds} (+{args.warmup} warm-up), "
              f"settle {args.settle} s, caches "
              f"{'kept per program (warm)' if args.warm_cache else 'empty at every start'}\n")

    def save():
        if args.json:
            with open(args.json, "w", encoding="utf-8") as file:
                json.dump({"header": header, "rounds": args.rounds,
                           "subjects": [saved_subject(s) for s in chosen], "results": results},
                          file, ensure_ascii=False, indent=1)

    try:
        failures = measure_all(args, chosen, results, scratch_parent, caches, save)
    finally:
        shutil.rmtree(caches, ignore_errors=True)

    print(header)
    print(summarise(chosen, results, args.rounds))
    if failures:
        print(f"{len(failures)} run(s) failed:\n" + "\n".join(failures))
        return 1
    return 0


def saved_subject(subject):
    """What a --json file keeps of a subject: enough to summarise it again; where it clicks is
    read anew from the build."""
    return {k: v for k, v in vars(subject).items() if k != "main_form"}


def summarise_saved(path):
    """Prints the tables of a --json file, also one a run left unfinished."""
    with open(path, encoding="utf-8") as file:
        saved = json.load(file)
    print(saved["header"])
    print(summarise([Subject(**s) for s in saved["subjects"]], saved["results"], saved["rounds"]))
    return 0


def measure_all(args, chosen, results, scratch_parent, caches, save):
    """Runs every subject once per round, interleaved; returns the failures."""
    failures = []
    for round_number in range(-args.warmup, args.rounds):
        for index, subject in enumerate(chosen):
            label = "warm-up" if round_number < 0 else f"round {round_number + 1}/{args.rounds}"
            cache = os.path.join(caches, str(index)) if args.warm_cache else None
            if cache:
                os.makedirs(cache, mode=0o700, exist_ok=True)
            for attempt in range(args.retries + 1):
                wait_until_quiet(args.max_foreign_load, args.quiet_wait)
                session = None
                try:
                    session = Session(scratch_parent, cache, subject.network)
                    figures = subject.measure(session, args.settle, args.timeout)
                except (RunFailed, subprocess.SubprocessError) as error:
                    figures = None
                    failure = error
                finally:
                    if session:
                        session.stop()
                if figures is None or figures["foreign_load"] <= args.max_foreign_load:
                    break
                again = attempt < args.retries
                log(f"{label} {subject.name}: other processes kept "
                    f"{figures['foreign_load']:.2f} CPUs busy, "
                    f"{'run repeated' if again else 'kept, no retries left'}")
            if figures is None:
                failures.append(f"{subject.name}, {label}: {failure}")
                log(f"{label} {subject.name}: FAILED {failure}")
                continue
            if round_number >= 0:
                figures["round"] = round_number
                results[subject.name].append(figures)
                save()
            shown = ", ".join(f"{k} {figures[k] / d:.0f}" for k, _, _, d in METRICS
                              if k in figures)
            log(f"{label} {subject.name}: {shown}")
    return failures


if __name__ == "__main__":
    sys.exit(main())
