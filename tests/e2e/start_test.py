#!/usr/bin/env python3
"""Start: the main window opens in place and loads the page the home page file names."""

import glob
import os
import shutil

import brivane_e2e as e2e


class StartTest(e2e.BrowserTestCase):
    def test_opens_main_window_in_place_and_loads_home_page(self):
        self.wait_for_request(
            lambda r: r.method == "GET" and r.host == "127.0.0.1" and r.path == "/home.html",
            "for the home page /home.html",
        )
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assertEqual(main.position, (4, 23), self.program.report("main window misplaced"))
        # Only the main window shows at start; the others appear when first used.
        self.wait_for_home_page()
        windows = e2e.mapped_windows()
        self.assertEqual(windows, [main], self.program.report("other windows are on screen"))
        self.assertIsNone(self.program.process.poll(), self.program.report("program ended"))

    def test_the_toolkit_does_not_try_opengl_on_a_machine_without_a_gpu(self):
        # Without a GPU the windows are drawn with cairo. The page engine opens the software
        # driver through EGL itself; the toolkit's own trial of OpenGL through GLX is skipped.
        if glob.glob("/dev/dri/renderD*"):
            self.skipTest("this machine has a GPU")
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()
        with open(f"/proc/{self.program.process.pid}/maps", encoding="utf-8") as maps:
            libraries = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
        glx = sorted(name for name in libraries if name.startswith("libGLX_mesa"))
        self.assertEqual(glx, [], self.program.report("the toolkit tried OpenGL"))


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
