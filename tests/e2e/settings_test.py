#!/usr/bin/env python3
"""Settings: a preset chosen in the dialog becomes the home page the Home button visits."""

import brivane_e2e as e2e


class SettingsTest(e2e.BrowserTestCase):
    def test_google_preset_is_saved_and_visited_by_home(self):
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

        self.click(main, e2e.MAIN["Command8"])
        dialog = self.wait_for_window(e2e.SETTINGS_SIZE, "settings")
        self.click(dialog, e2e.SETTINGS["Option3"])
        self.click(dialog, e2e.SETTINGS["Command1"])
        self.wait_until_gone(dialog, "settings")

        with open(e2e.home_page_file(), "rb") as file:
            self.assertEqual(file.read(), b"www.google.co.jp\r\n")

        self.click(main, e2e.MAIN["Command6"])
        # The saved address has no scheme: it is a web address, and the host's top page.
        request = self.wait_for_request(
            lambda r: r.host == "www.google.co.jp", "for the new home page www.google.co.jp"
        )
        self.assertEqual((request.method, request.path, request.query), ("GET", "/", {}))
        self.assertEqual(
            e2e.mapped_windows(), [main], self.program.report("unexpected windows after Home")
        )


if __name__ == "__main__":
    e2e.run()
