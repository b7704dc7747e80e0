#!/usr/bin/env python3
"""A user monkey: random clicks, typing and keys on every window of the built program, against
a loopback web that answers each request late, in part, never, with an error, a redirect, a
download, a dialog or a busy script. At the end the program must still run, every window on
screen must answer a Home click, and the program must have printed no sanitizer report.

The run is seeded: the actions and the server's answers follow from the seed (the timing of a
real program does not), and a failure prints the seed to replay it with.

    monkey_test.py /path/to/brivane-web [--seed N] [--seconds S]

BRIVANE_MONKEY_SECONDS and BRIVANE_MONKEY_SEED give the defaults (60 s, a new seed each run).
The run needs a throw-away home and a display of its own: run it through
tests/support/run-isolated.sh --display, as CTest does. It starts openbox on that display, so
windows can be closed as a user closes them (wmctrl asks the window manager).
"""

import argparse
import hashlib
import os
import random
import re
import subprocess
import sys
import threading
import time
import urllib.parse

import brivane_e2e as e2e

HOSTS = [
    "slow.example.jp",
    "news.example.jp",
    "shop.example.com",
    "search.yahoo.co.jp",
    "www.google.co.jp",
    "dictionary.www.infoseek.co.jp",
    "translation.infoseek.co.jp",
]
WORDS = ["東京", "kisha", "AT&T", "100%", "a b", "example.com/x", "javascript:alert(1)", ""]
KEYS = ["Return", "Escape", "Tab", "shift+Tab", "ctrl+f", "F5", "ctrl+r", "alt+Left",
        "alt+Right", "ctrl+plus", "ctrl+minus", "ctrl+a", "BackSpace"]
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Thread)Sanitizer|runtime error:")


def control_boxes(forms):
    """Every window's controls but its labels and pictures, as (kind, box) by name."""
    return {
        form: {
            name: (kind, layout.boxes[name])
            for name, kind in layout.kinds.items()
            if kind not in ("Label", "Image")
        }
        for form, layout in forms.items()
    }


class Answers:
    """Decides each answer from the seed and the request, so a seed gives the same web."""

    def __init__(self, seed):
        self.seed = seed
        self.counts = {}
        self.lock = threading.Lock()
        self.calm = False  # at the end every page comes at once

    def draw(self, request):
        with self.lock:
            key = (request.host, request.path)
            self.counts[key] = self.counts.get(key, 0) + 1
            digest = hashlib.sha256(
                f"{self.seed} {request.host} {request.target} {self.counts[key]}".encode()
            ).digest()
        return random.Random(digest)


def random_page(rng, title):
    links = "".join(
        f'<p><a href="http://{rng.choice(HOSTS)}/p{rng.randrange(100)}">link {i}</a></p>'
        for i in range(6)
    )
    script = rng.choice([
        "",
        "",
        "alert('alert');",
        "setTimeout(() => confirm('confirm?'), 200);",
        "setTimeout(() => prompt('prompt?', 'x'), 200);",
        "setTimeout(() => { const t = Date.now(); while (Date.now() - t < 4000) {} }, 100);",
        "setTimeout(() => { for (;;) {} }, 300);",
        f"setTimeout(() => location.href = 'http://slow.example.jp/moved{rng.randrange(9)}', 500);",
        "let n = 0; const f = () => { for (let i = 0; i < 200; ++i) location.hash = ++n;"
        " if (n < 40000) setTimeout(f, 0); }; f();",
        "addEventListener('pagehide', () => { const t = Date.now();"
        " while (Date.now() - t < 5000) {} });",
        "setTimeout(() => location.reload(), 400);",
        "document.onclick = () => window.open('/popup');",
        "document.onclick = () => print();",
    ])
    return (
        '<!DOCTYPE html><html><head><meta charset="utf-8">'
        f"<title>{title}</title></head><body><h1>{title}</h1>{links}"
        '<form method="post" action="/posted"><input name="q" value="x">'
        '<button>send</button></form>'
        '<p><a href="/file.bin">download</a> <a href="#top">top</a></p>'
        '<iframe src="/frame" width="200" height="60"></iframe>'
        f"<script>{script}</script></body></html>"
    ).encode("utf-8")


class MonkeyHandler(e2e.LoopbackHandler):
    server_version = "BrivaneMonkey/1"

    def respond(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        split, via_proxy, host, port = self.target()
        request = e2e.Request(self.command, self.path, via_proxy, host, port,
                              split.path or "/", {})
        self.server.recorder.add(request)
        answers = self.server.answers
        if request.path == "/home.html" or answers.calm:
            self.answer(200, "text/html; charset=utf-8", e2e.page(f"calm {request.path}"))
            return
        rng = answers.draw(request)
        time.sleep(rng.uniform(0, 3))
        kind = rng.choices(
            ["page", "never", "error", "reset", "redirect", "download", "login"],
            [60, 6, 8, 4, 8, 8, 2],
        )[0]
        if kind == "never":
            self.server.held.wait()
            self.close_connection = True
        elif kind == "error":
            self.answer(rng.choice([404, 500, 503]), "text/html", b"<h1>error</h1>")
        elif kind == "reset":
            self.close_connection = True
        elif kind == "redirect":
            self.send_response(302)
            self.send_header("Location", f"http://{rng.choice(HOSTS)}/r{rng.randrange(50)}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "download" or request.path == "/file.bin":
            body = b"x" * rng.randrange(1, 200000)
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", 'attachment; filename="monkey.bin"')
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif kind == "login":
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="monkey"')
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(200, "text/html; charset=utf-8", random_page(rng, f"{host}{request.path}"))

    do_GET = respond
    do_POST = respond
    do_HEAD = respond


class MonkeyServer(e2e.LoopbackServer):
    def __init__(self, seed):
        super().__init__(MonkeyHandler)
        self._server.answers = self.answers = Answers(seed)
        self._server.held = self.held = threading.Event()

    def requests(self):
        return self.recorder.snapshot()

    def stop(self):
        self.held.set()
        super().stop()


class Monkey:
    def __init__(self, program_path, seed, seconds):
        self.seed = seed
        self.seconds = seconds
        self.rng = random.Random(seed)
        self.forms = e2e.forms(program_path)
        self.boxes = control_boxes(self.forms)
        self.actions = []

    @staticmethod
    def raise_and_focus(window):
        """Brings `window` to the front with the keyboard, as a click on it would under the
        window manager: windows overlap, and a click must reach the one meant."""
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)],
                       capture_output=True, timeout=10)
        e2e.focus(window)

    def windows(self):
        """The program's windows on screen, by their table name."""
        found = {}
        for window in e2e.mapped_windows():
            for form, layout in self.forms.items():
                if window.size == layout.client:
                    found[form] = window
        return found

    def note(self, text):
        self.actions.append(text)
        print(f"[{len(self.actions)}] {text}", flush=True)

    def act(self, windows):
        form = self.rng.choice(sorted(windows))
        window = windows[form]
        controls = self.boxes[form]
        choice = self.rng.choices(
            ["click", "type", "key", "page", "close"], [40, 20, 20, 15, 5]
        )[0]
        # The program ends when its last window closes, as it should; the monkey keeps one
        # browser window on screen so that the settings dialog is never the last.
        browsers = [name for name in windows if name != "Form3"]
        if choice == "close" and form != "Form3" and len(browsers) < 2:
            choice = "key"
        try:
            self.raise_and_focus(window)
            if choice == "click":
                name = self.rng.choice(sorted(controls))
                self.note(f"click {form}.{name}")
                e2e.click_at(window, controls[name][1])
            elif choice == "type":
                boxes = sorted(n for n, (kind, _) in controls.items() if kind == "TextBox")
                name = self.rng.choice(boxes)
                words = self.rng.choice(WORDS + [f"{self.rng.choice(HOSTS)}/t{self.rng.randrange(9)}"])
                enter = self.rng.random() < 0.6
                self.note(f"type {words!r} into {form}.{name}{' and Enter' if enter else ''}")
                e2e.click_at(window, controls[name][1])
                e2e.xdotool("key", "--clearmodifiers", "ctrl+a")
                e2e.put_on_keyboard(words)
                if words:
                    e2e.xdotool("type", "--delay", "10", words)
                if enter:
                    e2e.xdotool("key", "--clearmodifiers", "Return")
            elif choice == "key":
                key = self.rng.choice(KEYS)
                self.note(f"key {key} in {form}")
                e2e.xdotool("key", "--clearmodifiers", key)
            elif choice == "page":
                browser = controls.get("WebBrowser1")
                if browser is None:
                    self.note(f"key Escape in {form}")
                    e2e.xdotool("key", "Escape")
                    return
                box = browser[1]
                x = self.rng.randrange(10, min(box.w, 400))
                y = self.rng.randrange(10, min(box.h, 500))
                self.note(f"click the page of {form} at ({x}, {y})")
                e2e.click_at(window, e2e.Box(box.x + x, box.y + y, 1, 1))
            else:
                self.note(f"close {form}")
                # As its title bar's close button does: the window manager asks the window.
                subprocess.run(["wmctrl", "-i", "-c", hex(window.id)], check=True, timeout=10)
        except subprocess.SubprocessError as error:
            self.note(f"(input failed: {error})")

    def run(self):
        server = MonkeyServer(self.seed)
        home = f"127.0.0.1:{server.port}/home.html"
        e2e.write_home_page_file(home)
        openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        program = e2e.Program(e2e.PROGRAM, server)
        try:
            return self.drive(program, server, home)
        finally:
            program.stop()
            server.stop()
            openbox.terminate()
            openbox.wait(timeout=10)

    def fail(self, program, what):
        print(program.report(what))
        print(f"\nFAILED with seed {self.seed}; replay with --seed {self.seed} "
              f"--seconds {self.seconds}", flush=True)
        return False

    def drive(self, program, server, home):
        if not e2e.poll(lambda: "Form1" in self.windows()):
            return self.fail(program, "the main window did not come up")
        deadline = time.monotonic() + self.seconds
        while time.monotonic() < deadline:
            if program.process.poll() is not None:
                return self.fail(program, f"the program ended after action {len(self.actions)}")
            windows = self.windows()
            if not windows:
                # Closing the last window ends the program, as it should: the monkey never
                # closes it, but a window may be between hidden and shown.
                time.sleep(0.1)
                continue
            self.act(windows)
            time.sleep(self.rng.uniform(0, 0.4))
        return self.check_end(program, server, home)

    def check_end(self, program, server, home):
        server.answers.calm = True
        e2e.write_home_page_file(home)
        # Dialogs of pages and of the engine are left as they are: Home must work over them.
        time.sleep(0.5)
        if program.process.poll() is not None:
            return self.fail(program, "the program ended")
        windows = self.windows()
        for form in sorted(windows):
            home_button = self.boxes[form].get("Command6")
            if home_button is None:
                continue
            def seen(path):
                return len([r for r in server.recorder.snapshot() if r.path == path])

            home_pages, style_sheets = seen("/home.html"), seen("/style.css")
            self.note(f"final Home click in {form}")
            self.raise_and_focus(windows[form])
            e2e.click_at(windows[form], home_button[1])
            if not e2e.poll(lambda: seen("/home.html") > home_pages, timeout=30):
                return self.fail(program, f"the Home button of {form} did nothing")
            # The home page has come in (it asks for its style sheet) before the next click.
            if not e2e.poll(lambda: seen("/style.css") > style_sheets, timeout=30):
                return self.fail(program, f"the home page asked for from {form} never came")
        if program.process.poll() is not None:
            return self.fail(program, "the program ended")
        if SANITIZER_REPORT.search(program.log()):
            return self.fail(program, "the program printed a sanitizer report")
        print(f"monkey: {len(self.actions)} actions in {self.seconds} s with seed {self.seed}, "
              f"{len(server.recorder.snapshot())} requests; the program answers", flush=True)
        return True


def main():
    e2e.PROGRAM = e2e.program_path()
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int,
                        default=int(os.environ.get("BRIVANE_MONKEY_SEED") or
                                    random.SystemRandom().randrange(1 << 31)))
    parser.add_argument("--seconds", type=float,
                        default=float(os.environ.get("BRIVANE_MONKEY_SECONDS") or 60))
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run through tests/support/run-isolated.sh --display")
    print(f"monkey: seed {args.seed}, {args.seconds} s", flush=True)
    ok = Monkey(e2e.PROGRAM, args.seed, args.seconds).run()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
