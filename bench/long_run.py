#!/usr/bin/env python3
"""Long run of brivane-web: many searches and window cycles, then its memory, first and last.

Run it on a display of its own, against a built program:

    tests/support/run-isolated.sh --display -- python3 bench/long_run.py build/brivane-web

Optional: --cycles N (200) and --searches N (500) for a shorter run, --bound-mb N (50);
--smoke runs 4 cycles and 10 searches and does not judge the memory (CTest's
long_run_smoke_test).
It takes about six minutes on two cores and prints a line every 20 cycles. A loopback
server on 127.0.0.1 is both the web and the proxy the program is told to use; it answers
every request itself and forwards nothing. The run does 500 searches across Yahoo! Japan,
infoseek and MSN Japan from the main, results and translation windows, 200 cycles of opening
and closing the results and translation windows, and 100 of the settings dialog, all with
xdotool. It checks that the program never ends and that every request arrives, and prints the
memory of the program and its WebKit processes (PSS and private pages, from
/proc/<pid>/smaps_rollup) after the first cycle and at the end. It exits 1 when anything
failed or the memory at the end exceeds the first figure by more than the bound.

Windows are closed as a window manager's close button does: a WM_DELETE_WINDOW message sent
through Xlib (ctypes). With no window manager, `xdotool key --window ID alt+F4` leaves the
window open, and `xdotool windowclose` destroys the X window under the toolkit, which then
ends the whole program with an X error.
"""

import argparse
import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import brivane_e2e as e2e  # noqa: E402 - found through the path set just above
from process_memory import process_kind, process_tree, rollup  # noqa: E402 - beside this file

# The search strip of each browser window: a service's text box and its button, by their names
# in the control tables (the boxes come from the geometry the build writes from those tables).
SERVICES = {
    "yahoo": ("Text2", "Command9", "search.yahoo.co.jp", "p"),
    "infoseek": ("Text3", "Command10", "www.infoseek.co.jp", "qt"),
    "msn": ("Text4", "Command11", "search.msn.co.jp", "q"),
}
# The windows' control tables by what the run calls the windows.
FORMS = {"main": "Form1", "results": "Form2", "translation": "Form4", "settings": "Form3"}
TRANSLATION_HOST = "translation.infoseek.co.jp"


class Failure(Exception):
    pass


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class WindowCloser:
    """Asks windows to close with WM_DELETE_WINDOW, as a window manager's close button does."""

    CLIENT_MESSAGE = 33

    def __init__(self):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x11.XOpenDisplay.restype = ctypes.c_void_p
        self._x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x11.XInternAtom.restype = ctypes.c_ulong
        self._x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._x11.XSendEvent.argtypes = [
            ctypes.c_void_p,
            ctypes.c_ulong,
            ctypes.c_int,
            ctypes.c_long,
            ctypes.POINTER(_XEvent),
        ]
        self._x11.XFlush.argtypes = [ctypes.c_void_p]
        self._display = self._x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self._display:
            raise Failure("cannot open the display for Xlib")
        self._protocols = self._x11.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        self._delete = self._x11.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)

    def close(self, window_id):
        event = _XEvent()
        event.client.type = self.CLIENT_MESSAGE
        event.client.window = window_id
        event.client.message_type = self._protocols
        event.client.format = 32
        event.client.data[0] = self._delete
        if not self._x11.XSendEvent(self._display, window_id, 0, 0, ctypes.byref(event)):
            raise Failure(f"XSendEvent refused WM_DELETE_WINDOW for window {window_id}")
        self._x11.XFlush(self._display)


def memory(root):
    """PSS and private memory in kB summed over the tree, and each process's share."""
    pss = private = 0
    shares = []
    for pid in process_tree(root):
        values = rollup(pid)
        if not values:
            continue  # gone since the scan, or a kernel thread
        own = values.get("Pss", 0)
        pss += own
        private += values.get("Private_Clean", 0) + values.get("Private_Dirty", 0)
        shares.append((process_kind(pid, root), pid, own))
    return pss, private, shares


class LongRun:
    def __init__(self, program_path):
        self.server = e2e.WebAndProxyServer()
        # A public-looking name, answered by the server as the proxy: the translate button
        # sends no address of this computer.
        e2e.write_home_page_file("www.brivane-long-run.test/home.html")
        self.program = e2e.Program(program_path, self.server)
        self.forms = e2e.forms(program_path)
        self.closer = WindowCloser()
        self.searches = 0
        self.translations = 0
        self.settings = 0
        self.cycles = 0

    def stop(self):
        self.program.stop()
        self.server.stop()

    def fail(self, what):
        raise Failure(self.program.report(what))

    def check_running(self):
        status = self.program.process.poll()
        if status is not None:
            self.fail(f"the program ended with status {status}")

    # --- windows ---------------------------------------------------------------------------

    def form(self, window):
        return self.forms[FORMS[window]]

    def window(self, what):
        """The window `what` (main, results, translation or settings) once it is mapped and
        stands in its place: a new window is placed after it is mapped, and clicks wait for it.
        The settings dialog, which the system places, stands in the screen's corner without a
        window manager."""
        size = self.form(what).client
        position = self.form(what).place or (0, 0)

        def found():
            matching = [w for w in e2e.mapped_windows() if w.size == size]
            if len(matching) == 1 and matching[0].position == position:
                return matching[0]
            return None

        window = e2e.poll(found)
        if window is None:
            self.check_running()
            self.fail(f"no {what} window sized {size} at {position}")
        return window

    def close(self, window, what):
        self.closer.close(window.id)
        if not e2e.poll(lambda: all(w.id != window.id for w in e2e.mapped_windows())):
            self.fail(f"the {what} window did not close")

    def click(self, window, box):
        # No window manager: a click does not move the focus, so the window is focused first.
        if not e2e.focus(window):
            self.fail(f"window {window.id} did not take the keyboard focus")
        e2e.click_at(window, box)

    # --- what a user does ------------------------------------------------------------------

    def search(self, window, strip, service):
        box, button, host, field = SERVICES[service]
        words = f"lr{self.searches}&{service}"
        self.click(window, self.form(strip).boxes[box])
        e2e.xdotool("key", "--clearmodifiers", "ctrl+a")
        e2e.xdotool("type", "--delay", "20", words)
        self.click(window, self.form(strip).boxes[button])
        request = self.server.wait_for(lambda r: r.host == host and r.value(field) == words)
        if request is None:
            self.check_running()
            self.fail(f"search {self.searches} ({words!r} to {service} from {strip}) never arrived")
        self.searches += 1

    def translate(self, main):
        before = self.translations
        self.click(main, self.form("main").boxes["Command7"])
        arrived = e2e.poll(
            lambda: sum(r.host == TRANSLATION_HOST for r in self.server.requests()) > before
        )
        if not arrived:
            self.check_running()
            self.fail(f"translation {before} never arrived")
        self.translations += 1

    def settings_cycle(self, main):
        self.click(main, self.form("main").boxes["Command8"])
        dialog = self.window("settings")
        self.close(dialog, "settings")
        self.settings += 1

    def cycle(self, main, index, searches_per_window):
        """Results and translation windows open and closed once, with searches from each."""
        service = list(SERVICES)[index % 3]
        self.search(main, "main", service)
        results = self.window("results")
        if index < searches_per_window:
            self.search(results, "results", list(SERVICES)[(index + 1) % 3])
        self.translate(main)
        translation = self.window("translation")
        if index < searches_per_window:
            self.search(translation, "translation", list(SERVICES)[(index + 2) % 3])
        self.close(translation, "translation")
        self.close(results, "results")
        if index % 2 == 0:
            self.settings_cycle(main)
        self.check_running()
        self.cycles += 1


def report_memory(label, pid):
    # A moment for closed windows' views and processes to go.
    time.sleep(3)
    pss, private, shares = memory(pid)
    print(
        f"memory {label}: PSS {pss / 1024:.1f} MB, private {private / 1024:.1f} MB "
        f"over {len(shares)} processes",
        flush=True,
    )
    for command, pid, own in sorted(shares, key=lambda share: -share[2]):
        if own >= 1024:
            print(f"  {command} ({pid}): PSS {own / 1024:.1f} MB", flush=True)
    return pss, private


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the built brivane-web")
    parser.add_argument("--cycles", type=int, default=200)
    parser.add_argument("--searches", type=int, default=500)
    parser.add_argument("--bound-mb", type=float, default=50.0)
    parser.add_argument(
        "--smoke",
        action="store_true",
        help="4 cycles and 10 searches: the harness must work; the memory is printed, not judged",
    )
    args = parser.parse_args()
    if args.smoke:
        args.cycles, args.searches = 4, 10
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run through tests/support/run-isolated.sh --display")
    # Every cycle searches from the main window; the rest come from the other two windows.
    searches_per_window = (args.searches - args.cycles) // 2
    if searches_per_window < 0 or searches_per_window > args.cycles:
        sys.exit("--searches must lie between --cycles and three times --cycles")

    run = LongRun(os.path.abspath(args.program))
    started = time.monotonic()
    ok = True
    try:
        main_window = run.window("main")
        if run.server.wait_for(lambda r: r.path == "/style.css") is None:
            run.fail("the home page did not load")
        run.cycle(main_window, 0, searches_per_window)
        first = report_memory("after the first cycle", run.program.process.pid)
        for index in range(1, args.cycles):
            run.cycle(main_window, index, searches_per_window)
            if run.cycles % 20 == 0:
                pss, _, shares = memory(run.program.process.pid)
                print(
                    f"cycle {run.cycles}: {run.searches} searches, {run.translations} "
                    f"translations, {run.settings} settings dialogs, "
                    f"{time.monotonic() - started:.0f} s; PSS {pss / 1024:.0f} MB "
                    f"in {len(shares)} processes",
                    flush=True,
                )
        # Searches that did not fit in the cycles' strips run from the main window.
        while run.searches < args.searches:
            run.search(main_window, "main", list(SERVICES)[run.searches % 3])
        last = report_memory("at the end", run.program.process.pid)
        run.check_running()
        grown = (last[0] - first[0]) / 1024
        held = grown <= args.bound_mb
        print(
            f"PSS grew by {grown:.1f} MB (private by {(last[1] - first[1]) / 1024:.1f} MB); "
            f"bound: end <= first + {args.bound_mb:.0f} MB: {'held' if held else 'EXCEEDED'}"
        )
        ok = held or args.smoke
    except Failure as failure:
        print(f"long run failed: {failure}", file=sys.stderr)
        ok = False
    finally:
        run.stop()
    print(
        f"{run.searches} searches, {run.cycles} window cycles, {run.settings} settings dialogs, "
        f"{run.translations} translations in {time.monotonic() - started:.0f} s; "
        f"{len(run.server.requests())} requests received"
    )
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
