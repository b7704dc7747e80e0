#!/usr/bin/env python3
"""Translate: the main window sends its page's address to the translation service."""

import brivane_e2e as e2e

TRANSLATION_HOST = "translation.infoseek.co.jp"


class TranslateTest(e2e.BrowserTestCase):
    def test_translates_the_shown_page_in_the_translation_window(self):
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

        self.click(main, e2e.MAIN["Command7"])
        request = self.wait_for_request(
            lambda r: r.host == TRANSLATION_HOST, "to the translation service"
        )
        self.assertEqual(request.path, "/cgi-bin/infoseek/infoseek.cgi")
        # The address box shows the loaded page's address, scheme included.
        self.assertEqual(
            request.query,
            {
                "v": ["100"],
                "id": ["0011"],
                "t": ["4"],
                "e": ["EJ"],
                "gen_type": ["url"],
                "u": [self.server.url("/home.html")],
                "sand": ["0"],
            },
            self.program.report(f"wrong query in {request}"),
        )

        translation = self.wait_for_window(e2e.TRANSLATION_SIZE, "translation")
        self.assertEqual(
            translation.position, (-52, 192), self.program.report("translation misplaced")
        )
        # The main window stays as it was, and no results window comes up.
        self.assertEqual(
            sorted(e2e.mapped_windows(), key=lambda w: w.size),
            [main, translation],
            self.program.report("unexpected windows after translating"),
        )


if __name__ == "__main__":
    e2e.run()
