#!/usr/bin/env python3
"""The input method's candidate list opens right under the caret of the box being typed into.

A real ibus daemon with its Japanese engine, anthy, runs on the test's own display and on a
D-Bus session bus of its own, with its own candidate panel (ibus-ui-gtk3); only the program
under test is told to use it (GTK_IM_MODULE=ibus), the way a Japanese desktop sets it up.
"kisha" is typed into each box, Space converts it and Space again lists the candidates; the
panel's candidate window, an X window of its own, must then lie at the box's left and just
under its caret. Each box is tried at 96 dpi, at 192 dpi (Xft.dpi), at a scale factor of 2 and
under a window manager, on a screen large enough for the windows at 192 dpi (run-isolated.sh
--screen 2560x1600).

Skipped, with the reason, where ibus or anthy is not installed (scripts/setup.sh installs them).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

import brivane_e2e as e2e

# How far the candidate window may lie from where the caret says, in device pixels per pixel of
# the standard layout: the box's border, and rounding under a scale factor.
TOLERANCE = 3
# ibus's candidate panel names its windows after itself.
PANEL_NAME = "ibus-ui-gtk3"
# The page with a text field, which tells the server where the field lies once it has loaded.
FIELD_PAGE = (
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>field</title>'
    '<link rel="stylesheet" href="/style.css"></head><body style="margin:0">'
    '<input id="field" style="position:absolute;left:60px;top:90px;width:240px;height:32px;'
    'box-sizing:border-box;font:16px sans-serif">'
    "<script>addEventListener('load', () => {"
    "const box = document.getElementById('field').getBoundingClientRect();"
    "fetch('/field-box?' + new URLSearchParams({left: box.left, top: box.top,"
    " right: box.right, bottom: box.bottom, width: innerWidth}));"
    "});</script></body></html>"
)


def skip_reason():
    for program in ("ibus-daemon", "ibus", "dbus-daemon"):
        if not shutil.which(program):
            return f"{program} is not installed"
    if not os.path.exists("/usr/share/ibus/component/anthy.xml"):
        return "the anthy engine for ibus (ibus-anthy) is not installed"
    return None


class IbusSession:
    """ibus-daemon with the anthy engine in hiragana, on a session bus of its own and the test's
    display. Its processes run in two process groups of their own, ended by stop()."""

    def __init__(self):
        e2e.require_throwaway_home()
        self.folder = tempfile.mkdtemp(prefix="ibus-", dir=e2e.scratch_folder())
        self.log_path = os.path.join(self.folder, "log")
        self.processes = []
        env = dict(os.environ)
        # ibus's and anthy's settings, read through GSettings from a file of their own: anthy
        # as the one engine, the display's keyboard map kept (xdotool types with it), and anthy
        # started in hiragana, not in latin.
        env["GSETTINGS_BACKEND"] = "keyfile"
        settings = os.path.join(env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w", encoding="utf-8") as file:
            file.write(
                "[desktop/ibus/general]\npreload-engines=['anthy']\n"
                "use-system-keyboard-layout=true\n"
                "[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n"
            )
        # The anthy engine is a Python program started as `python3`: the system's, which has
        # the modules it imports, must come first.
        env["PATH"] = "/usr/bin:/bin:" + env.get("PATH", "")
        address = "unix:path=" + os.path.join(self.folder, "bus")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env
        try:
            # The bus prints its address once it listens.
            self._start(["dbus-daemon", "--session", "--nofork", f"--address={address}",
                         "--print-address=1"])
            if not e2e.poll(lambda: address in self.log()):
                raise RuntimeError(f"the session bus did not start:\n{self.log()}")
            self._start(["ibus-daemon", "--panel=default", "--config=disable", "--verbose"])
            # The panel chooses the user's first engine once the daemon is up.
            if not e2e.poll(lambda: self._ibus("engine").stdout.strip() == "anthy", interval=0.5):
                raise RuntimeError(f"ibus did not take the anthy engine:\n{self.log()}")
        except BaseException:
            self.stop()
            raise

    def _start(self, command):
        with open(self.log_path, "ab") as log:
            process = subprocess.Popen(
                command,
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )
        self.processes.append(process)
        return process

    def _ibus(self, *arguments):
        return subprocess.run(
            ["ibus", *arguments], env=self.env, capture_output=True, text=True, timeout=30
        )

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as file:
            return file.read()

    def stop(self):
        # The daemon goes first, then its bus; each takes the processes it started with it.
        for process in reversed(self.processes):
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(process.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    process.wait(timeout=10)
                    break
                except subprocess.TimeoutExpired:
                    continue


class CandidatesAtCaretTest(e2e.OwnDisplayTestCase):
    """At 96 dpi: the standard layout."""

    HOME_PAGE = "127.0.0.1:{port}/field.html"
    SCALE = 1  # device pixels per pixel of the standard layout

    def prepare(self):
        # A daemon of each test's own, so that no window of an earlier one's panel is left.
        # The program finds it as on a desktop: through the session bus, where the daemon has
        # its name, and its address file in the configuration folder.
        ibus = IbusSession()
        self.addCleanup(ibus.stop)
        os.environ["GTK_IM_MODULE"] = "ibus"
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = ibus.env["DBUS_SESSION_BUS_ADDRESS"]

    def start_program(self):
        self.server.serve("127.0.0.1", "/field.html", FIELD_PAGE)
        return super().start_program()

    def scaled(self, box):
        """`box`, given in the standard layout, in the window's device pixels."""
        s = self.SCALE
        return e2e.Box(s * box.x, s * box.y, s * box.w, s * box.h)

    def on_screen(self, window, box):
        """`box`, given in the standard layout of `window`'s client area, on the screen."""
        box = self.scaled(box)
        return e2e.Box(window.x + box.x, window.y + box.y, box.w, box.h)

    def candidates_at(self, caret_box, lowest_top, what):
        """Converts "kisha" in the box that has the keyboard focus and checks that the
        candidate window opens with its left within `caret_box` and its top between
        `lowest_top` and the box's bottom, all on the screen, give or take TOLERANCE."""
        tolerance = TOLERANCE * self.SCALE

        def panel_windows():
            return e2e.mapped_windows(name=PANEL_NAME, popups=True)

        def candidates():
            """The largest panel window that has come up since the typing began."""
            new = [window for window in panel_windows() if window.id not in before]
            return max(new, key=lambda window: window.width * window.height, default=None)

        def in_place(window):
            return (
                caret_box.x - tolerance <= window.x <= caret_box.x + caret_box.w
                and lowest_top - tolerance <= window.y <= caret_box.y + caret_box.h + tolerance
            )

        before = {window.id for window in panel_windows()}
        # Typed where the click put the caret, after any text the box holds: keys ibus passes
        # on (Ctrl+A, BackSpace) reach the box only once ibus has answered for them, and would
        # then end the conversion of the keys typed after them.
        e2e.xdotool("type", "--delay", "60", "kisha")
        # anthy converts at the first Space and lists the candidates at the second.
        self.key("space", "space")
        try:
            if e2e.poll(candidates) is None:
                self.fail(self.program.report(f"no candidate list for the {what}"))
            # The panel moves its window into place once it knows its size.
            if not e2e.poll(lambda: (w := candidates()) and in_place(w), timeout=5):
                self.fail(
                    self.program.report(
                        f"the candidate list for the {what} opened at {candidates()}, not at "
                        f"the caret: left from {caret_box.x} to {caret_box.x + caret_box.w}, "
                        f"top from {lowest_top} to {caret_box.y + caret_box.h}"
                    )
                )
        finally:
            # The first Escape ends the conversion, the second drops the typed text.
            self.key("Escape", "Escape")
            e2e.poll(lambda: candidates() is None)

    def box_candidates(self, window, box, what):
        """The candidate list of a text box of the program's own: the caret is as high as the
        box, so the list's top lies at the box's bottom."""
        self.click(window, self.scaled(box))
        on_screen = self.on_screen(window, box)
        self.candidates_at(on_screen, on_screen.y + on_screen.h, what)

    def test_the_candidate_list_opens_under_the_caret_of_each_box(self):
        s = self.SCALE
        # A window manager maps the window where it likes; the program then moves it.
        size = (s * e2e.MAIN_SIZE[0], s * e2e.MAIN_SIZE[1])
        place = tuple(s * xy for xy in e2e.forms()["Form1"].place)
        main = e2e.poll(
            lambda: next(
                (w for w in e2e.mapped_windows() if w.size == size and w.position == place), None
            )
        )
        if main is None:
            self.fail(self.program.report(f"no main window sized {size} at {place}"))
        self.wait_for_home_page()
        field = self.wait_for_request(lambda r: r.path == "/field-box", "telling the field's box")

        for what, box in (
            ("address box", e2e.MAIN["Text1"]),
            ("Yahoo box", e2e.MAIN["Text2"]),
            ("dictionary box", e2e.MAIN["Text7"]),
        ):
            with self.subTest(what):
                self.box_candidates(main, box, what)

        with self.subTest("page field"):
            # The page's own pixels in the window: the view is as wide as the page's window.
            view = self.scaled(e2e.MAIN["WebBrowser1"])
            per_page_pixel = view.w / float(field.value("width"))
            left, top, right, bottom = (
                round(float(field.value(side)) * per_page_pixel)
                for side in ("left", "top", "right", "bottom")
            )
            box = e2e.Box(view.x + left, view.y + top, right - left, bottom - top)
            self.click(main, box)
            # The caret is as high as a line of text, in the middle of the field.
            on_screen = e2e.Box(main.x + box.x, main.y + box.y, box.w, box.h)
            self.candidates_at(on_screen, on_screen.y + on_screen.h // 2, "page field")

        with self.subTest("settings dialog box"):
            self.click(main, self.scaled(e2e.MAIN["Command8"]))
            dialog = self.wait_for_window(
                (s * e2e.SETTINGS_SIZE[0], s * e2e.SETTINGS_SIZE[1]), "settings"
            )
            self.box_candidates(dialog, e2e.SETTINGS["Text1"], "settings dialog box")


class CandidatesAtCaretAt192DpiTest(CandidatesAtCaretTest):
    """At 192 dpi, set by the Xft.dpi X resource: every box twice as large and far."""

    SCALE = 2

    def prepare(self):
        super().prepare()
        e2e.load_x_resources("Xft.dpi: 192\n")


class CandidatesAtCaretAtScaleTwoTest(CandidatesAtCaretTest):
    """At a scale factor of 2: the same boxes in logical pixels, twice the device pixels."""

    SCALE = 2

    def prepare(self):
        super().prepare()
        os.environ["GDK_SCALE"] = "2"


class CandidatesAtCaretInAFrameTest(CandidatesAtCaretTest):
    """Under a window manager (openbox), whose frame holds each window below a title bar."""

    def prepare(self):
        openbox = subprocess.Popen(
            ["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        self.addCleanup(openbox.wait, 10)
        self.addCleanup(openbox.terminate)

        # A window manager names itself on the screen once it manages the windows.
        def managing():
            result = subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                capture_output=True,
                text=True,
                timeout=10,
            )
            return "window id" in result.stdout

        if not e2e.poll(managing):
            self.fail("openbox did not take the display")
        super().prepare()


if __name__ == "__main__":
    if skip_reason():
        print(f"skipped: {skip_reason()}", file=sys.stderr)
        sys.exit(77)
    e2e.run()
