#!/usr/bin/env python3
"""Wayland alone: on a compositor with no X server behind it, GTK draws the window's title bar
itself, and the main window's client area below it is still its whole 1016 x 713 pixels.

The compositor is weston's headless backend from Debian's weston package, drawing in memory
with pixman so that it can take screenshots, without XWayland. The program is given no X
display at all. The home page fills the page view with one colour: where that colour lies on
the screenshot tells where the client area is, and weston's own scene graph tells where the
window ends. Where the compositor cannot run, the test prints why and ends with status 77,
which CTest reports as skipped.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import brivane_e2e as e2e

SKIPPED = 77
TOOLS = ("weston", "weston-screenshooter", "weston-debug", "convert", "identify")
SCREEN = (1280, 1024)

PAGE_COLOUR = bytes((0x12, 0x34, 0x56))
HOME_PAGE = "data:text/html,<body style='background:%23123456'></body>"


def page_view_shown():
    """What the main window's client area shows of its page view: the view's last column lies
    beyond the client area's right edge."""
    view = e2e.MAIN["WebBrowser1"]
    width, height = e2e.MAIN_SIZE
    return e2e.Box(view.x, view.y, min(view.w, width - view.x), min(view.h, height - view.y))


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIPPED)


class Compositor:
    """weston on its headless backend, listening on a socket of its own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="weston-", dir=e2e.scratch_folder())
        self.socket = f"brivane-e2e-{os.getpid()}"
        self.log_path = os.path.join(self.folder, "weston.log")
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        if not runtime or not os.path.isdir(runtime):
            skip("XDG_RUNTIME_DIR is not a folder for the compositor's socket")
        self.socket_path = os.path.join(runtime, self.socket)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        with open(self.log_path, "wb") as log:
            # --debug lets clients take screenshots and read the scene graph.
            self.process = subprocess.Popen(
                [
                    "weston",
                    "--backend=headless-backend.so",
                    f"--socket={self.socket}",
                    f"--width={SCREEN[0]}",
                    f"--height={SCREEN[1]}",
                    "--use-pixman",
                    "--no-config",
                    "--idle-time=0",
                    "--debug",
                ],
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as file:
            return file.read()

    def wait_until_listening(self):
        started = e2e.poll(
            lambda: os.path.exists(self.socket_path) or self.process.poll() is not None
        )
        if not started:
            return False
        return self.process.poll() is None and self.client(["weston-debug", "--list"]) is not None

    def client(self, command):
        """Runs a Wayland client of the compositor's in its folder; its output, or None."""
        env = dict(os.environ, WAYLAND_DISPLAY=self.socket)
        env.pop("DISPLAY", None)
        result = subprocess.run(
            command, env=env, cwd=self.folder, capture_output=True, text=True, timeout=30
        )
        return result.stdout if result.returncode == 0 else None

    def screenshot(self):
        """The screen as rows of RGB bytes."""
        for old in glob.glob(os.path.join(self.folder, "wayland-screenshot-*.png")):
            os.remove(old)
        if self.client(["weston-screenshooter"]) is None:
            return None
        shots = glob.glob(os.path.join(self.folder, "wayland-screenshot-*.png"))
        if not shots:
            return None
        width, height = map(
            int,
            subprocess.run(
                ["identify", "-format", "%w %h", shots[0]],
                capture_output=True,
                text=True,
                check=True,
                timeout=30,
            ).stdout.split(),
        )
        pixels = subprocess.run(
            ["convert", shots[0], "-depth", "8", "rgb:-"],
            capture_output=True,
            check=True,
            timeout=30,
        ).stdout
        return [pixels[y * width * 3 : (y + 1) * width * 3] for y in range(height)]

    def scene_graph(self):
        return self.client(["weston-debug", "scene-graph"]) or ""

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)


def colour_box(rows, colour):
    """The bounding box of the pixels of `colour`, and how many there are."""
    left = top = right = bottom = None
    count = 0
    for y, row in enumerate(rows):
        xs = [x for x in range(0, len(row), 3) if row[x : x + 3] == colour] if colour in row else []
        if not xs:
            continue
        count += len(xs)
        first, last = xs[0] // 3, xs[-1] // 3
        left = first if left is None else min(left, first)
        right = last if right is None else max(right, last)
        top = y if top is None else top
        bottom = y
    if left is None:
        return None, 0
    return e2e.Box(left, top, right - left + 1, bottom - top + 1), count


_WINDOW = re.compile(
    r"top-level window 'Brivane-Web'.*?\n"
    r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
    r"\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]"
)


def window_edges(scene):
    """The window's own area (its opaque part, without the shadow GTK draws around it) as
    left, top, right and bottom; None unless there is exactly one such window."""
    found = _WINDOW.findall(scene)
    if len(found) != 1:
        return None
    return tuple(int(v) for v in found[0][4:])


COMPOSITOR = None


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.server = e2e.WebAndProxyServer()
        self.addCleanup(self.server.stop)
        e2e.write_home_page_file(HOME_PAGE)
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        # The program's only display is the compositor's.
        os.environ.pop("DISPLAY", None)
        os.environ["WAYLAND_DISPLAY"] = COMPOSITOR.socket
        self.program = e2e.Program(e2e.PROGRAM, self.server)
        self.addCleanup(self.program.stop)

    def report(self, what, scene=""):
        return (
            f"{what}\nscene graph:\n{scene or COMPOSITOR.scene_graph()}\n"
            f"program log:\n{self.program.log()}\ncompositor log:\n{COMPOSITOR.log()}"
        )

    def test_client_area_below_the_title_bar_is_the_whole_main_window(self):
        # The page's colour, the same on two screenshots in a row: the window is drawn.
        seen = []

        def settled():
            box, count = colour_box(COMPOSITOR.screenshot() or [], PAGE_COLOUR)
            seen.append((box, count))
            return box is not None and len(seen) > 1 and seen[-2] == seen[-1]

        if not e2e.poll(settled, interval=0.5):
            self.fail(self.report(f"no page on the screen; last seen: {seen[-1:]}"))
        page, count = seen[-1]
        view = page_view_shown()
        self.assertIsNone(self.program.process.poll(), self.report("the program ended"))
        # All of the page view shows: the client area is not cut at the bottom or the right.
        self.assertEqual((page.w, page.h), (view.w, view.h), self.report("page cut"))
        self.assertEqual(count, page.w * page.h, self.report("something covers the page"))

        scene = COMPOSITOR.scene_graph()
        edges = window_edges(scene)
        self.assertIsNotNone(edges, self.report("not one main window in the scene", scene))
        left, top, right, bottom = edges
        client_left, client_top = page.x - view.x, page.y - view.y
        # GTK draws its title bar inside the window, above the client area.
        self.assertEqual(client_left, left, self.report("client area not at the window's left"))
        self.assertGreater(client_top, top, self.report("no title bar above the client area"))
        # Below it, the window holds exactly the client area.
        self.assertEqual(
            (right - client_left, bottom - client_top),
            e2e.MAIN_SIZE,
            self.report(f"client area from ({client_left}, {client_top}) in {edges}", scene),
        )


def main():
    global COMPOSITOR
    if not os.environ.get("BRIVANE_TEST_SCRATCH"):
        skip("writes a home page file: run through tests/support/run-isolated.sh")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        skip(f"not installed: {', '.join(missing)} (scripts/setup.sh installs them)")
    COMPOSITOR = Compositor()
    if not COMPOSITOR.wait_until_listening():
        COMPOSITOR.stop()
        skip(f"weston's headless compositor did not start:\n{COMPOSITOR.log()}")
    try:
        e2e.run()
    finally:
        COMPOSITOR.stop()


if __name__ == "__main__":
    main()
