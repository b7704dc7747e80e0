#!/usr/bin/env python3
"""Screens with a larger font resolution or a scale factor, set the way users set them.

The font resolution comes from the Xft.dpi X resource, loaded with xrdb into the test's own
Xvfb as a user's ~/.Xresources would be: GTK reads it when it opens the display (a desktop's
XSETTINGS Xft/DPI, where there is one, overrides it). The scale factor comes from GDK_SCALE.
Both change the display the program runs on, so these tests run only on a display of their
own (tests/support/run-isolated.sh --display), and put it back as it was.
"""

import os
import subprocess

import brivane_e2e as e2e


def x_resources():
    return subprocess.run(
        ["xrdb", "-query"], capture_output=True, text=True, check=True, timeout=30
    ).stdout


def load_x_resources(text):
    subprocess.run(["xrdb", "-load"], input=text, text=True, check=True, timeout=30)


class OwnDisplayTestCase(e2e.BrowserTestCase):
    """Starts the program after `prepare` has changed the test's own display and environment,
    and undoes both afterwards."""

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


class LargerFontResolutionTest(OwnDisplayTestCase):
    def prepare(self):
        load_x_resources("Xft.dpi: 120\n")

    def test_main_window_opens_larger_by_the_factor_and_farther_from_the_corner(self):
        # 1016 x 713 pixels at (4, 23) at 96 dpi: 12 twips to the pixel instead of 15.
        main = self.wait_for_window((1270, 891), "main at 120 dpi")
        self.assertEqual(main.position, (5, 29), self.program.report("main window misplaced"))


class ScaleFactorTwoTest(OwnDisplayTestCase):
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
