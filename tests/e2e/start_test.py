#!/usr/bin/env python3
"""Start: the main window opens in place and loads the page the home page file names."""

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


if __name__ == "__main__":
    e2e.run()
