#!/usr/bin/env python3
"""Screens with a larger font resolution or a scale factor, set the way users set them.

The font resolution comes from the Xft.dpi X resource, loaded with xrdb into the test's own
Xvfb as a user's ~/.Xresources would be, which GTK reads when it opens the display, or from a
desktop's settings daemon (XSETTINGS Xft/DPI, here from xsettingsd), which overrides it. The
scale factor comes from GDK_SCALE. All of them change the display the program runs on, so these
tests run only on a display of their own (tests/support/run-isolated.sh --display), and put it
back as it was.
"""

import os
import subprocess
import tempfile

import brivane_e2e as e2e


class LargerFontResolutionTest(e2e.OwnDisplayTestCase):
    def prepare(self):
        e2e.load_x_resources("Xft.dpi: 120\n")

    def test_main_window_opens_larger_by_the_factor_and_farther_from_the_corner(self):
        # 1016 x 713 pixels at (4, 23) at 96 dpi: 12 twips to the pixel instead of 15.
        main = self.wait_for_window((1270, 891), "main at 120 dpi")
        self.assertEqual(main.position, (5, 29), self.program.report("main window misplaced"))


class SettingsDaemonTest(e2e.OwnDisplayTestCase):
    def prepare(self):
        e2e.load_x_resources("Xft.dpi: 192\n")
        folder = tempfile.mkdtemp(dir=e2e.scratch_folder())
        config = os.path.join(folder, "xsettingsd.conf")
        with open(config, "w") as file:
            file.write(f"Xft/DPI {120 * 1024}\n")
        log = os.path.join(folder, "xsettingsd.log")
        with open(log, "wb") as output:
            daemon = subprocess.Popen(
                ["xsettingsd", "--config", config],
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.STDOUT,
            )
        self.addCleanup(daemon.wait, timeout=10)
        self.addCleanup(daemon.terminate)

        def serving():
            with open(log, encoding="utf-8", errors="replace") as file:
                return "Took ownership of selection _XSETTINGS_S0" in file.read()

        if not e2e.poll(lambda: serving() or daemon.poll() is not None) or not serving():
            with open(log, encoding="utf-8", errors="replace") as file:
                self.fail(f"xsettingsd does not serve its settings:\n{file.read()}")

    def test_the_desktops_font_resolution_wins_over_the_x_resource(self):
        main = self.wait_for_window((1270, 891), "main at the daemon's 120 dpi")
        self.assertEqual(main.position, (5, 29), self.program.report("main window misplaced"))


class ScaleFactorTwoTest(e2e.OwnDisplayTestCase):
    def prepare(self):
        os.environ["GDK_SCALE"] = "2"

    def test_windows_lie_twice_as_far_from_the_corner(self):
        # The test screen is 1280 x 1024 device pixels: the main window, 2032 x 1426 of them,
        # is cut down to the screen, but not moved.
        main = e2e.poll(lambda: (e2e.mapped_windows() or [None])[0])
        self.assertIsNotNone(main, self.program.report("no main window"))
        self.assertEqual(main.position, (8, 46), self.program.report("main window misplaced"))
        self.wait_for_home_page()
        # Yahoo's search button, its box in logical pixels doubled.
        search = e2e.MAIN["Command9"]
        self.click(main, e2e.Box(2 * search.x, 2 * search.y, 2 * search.w, 2 * search.h))
        results = e2e.poll(
            lambda: next((w for w in e2e.mapped_windows() if w.id != main.id), None)
        )
        self.assertIsNotNone(results, self.program.report("no results window"))
        self.assertEqual(
            results.position, (260, 384), self.program.report("results window misplaced")
        )


if __name__ == "__main__":
    e2e.run()
