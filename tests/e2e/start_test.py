#!/usr/bin/env python3
"""Start: the main window opens in place and loads the page the home page file names."""

import glob
import os
import shutil
import subprocess
import unittest.mock

import brivane_e2e as e2e


class StartTest(e2e.BrowserTestCase):
    def test_opens_main_window_in_place_and_loads_home_page(self):
        self.wait_for_request(
            lambda r: r.method == "GET" and r.host == "127.0.0.1" and r.path == "/home.html",
            "for the home page /home.html",
        )
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assertEqual(main.position, (4, 23), self.program.report("main window misplaced"))
        # The icon theme is loaded aside while the window is built; the window still gives the
        # window manager the program's icon as it shows.
        self.assertIn("Icon (32 x 32)", window_icon(main), self.program.report("no window icon"))
        # Only the main window shows at start; the others appear when first used.
        self.wait_for_home_page()
        windows = e2e.mapped_windows()
        self.assertEqual(windows, [main], self.program.report("other windows are on screen"))
        self.assertIsNone(self.program.process.poll(), self.program.report("program ended"))


def window_icon(window):
    """What the window gives the window manager as its icon, as xprop shows it."""
    return subprocess.run(
        ["xprop", "-id", str(window.id), "_NET_WM_ICON"],
        capture_output=True,
        text=True,
        timeout=10,
        check=True,
    ).stdout


def mapped_libraries(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
        return {os.path.basename(line.split()[-1]) for line in maps if "/" in line}


def page_processes(root):
    """WebKit's page processes below `root`, found through the parent ids in /proc."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as file:
                fields = file.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/comm", encoding="utf-8") as file:
                name = file.read().strip()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append((int(entry), name))
    found, queue = [], [root]
    while queue:
        for pid, name in children.get(queue.pop(), []):
            queue.append(pid)
            if name.startswith("WebKitWebProces"):
                found.append(pid)
    return found


# A home page that tells the server whether it could draw with WebGL.
WEBGL_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>WebGL</title></head>
<body><script>
const gl = document.createElement("canvas").getContext("webgl");
fetch("/drawn?webgl=" + (gl ? "yes" : "no"));
</script></body></html>"""


class SoftwareOpenGLTest(e2e.BrowserTestCase):
    """Without a GPU OpenGL runs in software. The windows draw without it, so the window process
    never loads the software driver; pages still draw WebGL with it."""

    HOME_PAGE = "127.0.0.1:{port}/webgl.html"
    # What the user set in their session for the program.
    USERS_ENVIRONMENT = {}

    def setUp(self):
        if glob.glob("/dev/dri/renderD*"):
            self.skipTest("this machine has a GPU")
        super().setUp()

    def start_program(self):
        self.server.serve("127.0.0.1", "/webgl.html", WEBGL_PAGE)
        self.enterContext(unittest.mock.patch.dict(os.environ, self.USERS_ENVIRONMENT))
        return super().start_program()

    def drawn(self):
        request = self.wait_for_request(lambda r: r.path == "/drawn", "for the WebGL report")
        return request.value("webgl")

    def test_pages_draw_webgl_and_the_window_process_loads_no_opengl(self):
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assertEqual(self.drawn(), "yes", self.program.report("no WebGL in the page"))
        libraries = mapped_libraries(self.program.process.pid)
        opengl = sorted(name for name in libraries
                        if name.startswith(("libGLX_mesa", "libEGL_mesa", "swrast_dri", "libLLVM")))
        self.assertEqual(opengl, [], self.program.report("the window process loaded OpenGL"))
        pages = page_processes(self.program.process.pid)
        self.assertTrue(pages, self.program.report("no page process"))
        drawing = [pid for pid in pages
                   if any(name.startswith("libEGL_mesa") for name in mapped_libraries(pid))]
        self.assertTrue(drawing, self.program.report("no page process loaded EGL's driver"))


class UsersOpenGLDriversTest(SoftwareOpenGLTest):
    """The user named EGL's drivers; the page processes get the user's list unchanged."""

    USERS_DRIVER_FILES = "/usr/share/glvnd/egl_vendor.d/50_mesa.json"
    USERS_ENVIRONMENT = {"__EGL_VENDOR_LIBRARY_FILENAMES": USERS_DRIVER_FILES}

    def test_pages_draw_webgl_and_the_window_process_loads_no_opengl(self):
        super().test_pages_draw_webgl_and_the_window_process_loads_no_opengl()
        for pid in page_processes(self.program.process.pid):
            with open(f"/proc/{pid}/environ", "rb") as file:
                environment = file.read().split(b"\0")
            self.assertIn(b"__EGL_VENDOR_LIBRARY_FILENAMES=" + self.USERS_DRIVER_FILES.encode(),
                          environment, self.program.report(f"page process {pid} lost the list"))


class UsersCairoRendererTest(SoftwareOpenGLTest):
    """The user chose cairo themselves, as the program would have; OpenGL stays out of the
    window process all the same."""

    USERS_ENVIRONMENT = {"GSK_RENDERER": "cairo"}


class UnusableDataFolderTest(e2e.BrowserTestCase):
    """The folders the page engine keeps site data and cache in are files here."""

    def setUp(self):
        self.blocked = []
        for variable, fallback in (("XDG_DATA_HOME", ".local/share"), ("XDG_CACHE_HOME", ".cache")):
            base = os.environ.get(variable) or os.path.join(os.environ["HOME"], fallback)
            os.makedirs(base, exist_ok=True)
            path = os.path.join(base, "brivane-web")
            shutil.rmtree(path, ignore_errors=True)
            with open(path, "w") as file:
                file.write("not a folder")
            self.blocked.append(path)
        self.addCleanup(lambda: [os.remove(path) for path in self.blocked])
        super().setUp()

    def test_browses_without_keeping_data_and_says_so_once(self):
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()
        self.assertIsNone(self.program.process.poll(), self.program.report("program ended"))
        said = [line for line in self.program.log().splitlines() if "cannot be used" in line]
        self.assertEqual(len(said), 1, self.program.report("not said exactly once"))
        for path in self.blocked:
            with open(path) as file:
                self.assertEqual(file.read(), "not a folder")


class UnusableRuntimeFolderTest(e2e.BrowserTestCase):
    """The program's folder for its page processes' font configuration is a file here."""

    def setUp(self):
        runtime = os.environ["XDG_RUNTIME_DIR"]
        os.makedirs(runtime, exist_ok=True)
        self.blocked = os.path.join(runtime, "brivane-web")
        shutil.rmtree(self.blocked, ignore_errors=True)
        with open(self.blocked, "w") as file:
            file.write("not a folder")
        self.addCleanup(os.remove, self.blocked)
        super().setUp()

    def test_browses_and_says_once_that_the_faces_are_not_offered(self):
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()
        self.assertIsNone(self.program.process.poll(), self.program.report("program ended"))
        said = [line for line in self.program.log().splitlines() if "cannot be written" in line]
        self.assertEqual(len(said), 1, self.program.report("not said exactly once"))
        with open(self.blocked) as file:
            self.assertEqual(file.read(), "not a folder")


if __name__ == "__main__":
    e2e.run()
