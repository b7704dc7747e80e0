#!/usr/bin/env python3
"""Translate: the main window sends its page's address to the translation service, and never
a password or an address the service could not fetch."""

import brivane_e2e as e2e

TRANSLATION_HOST = "translation.infoseek.co.jp"
# A public page, answered by the test's own server as the proxy.
HOME_HOST = "www.example.com"
# How long a request that must not come is waited for.
QUIET = 3.0


def to_translation(request):
    return request.host == TRANSLATION_HOST


class TranslateTest(e2e.BrowserTestCase):
    HOME_PAGE = HOME_HOST + "/home.html"

    def setUp(self):
        super().setUp()
        self.main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

    def open_address(self, address):
        """Types `address` into the main window's address box and presses Enter."""
        self.replace_text(self.main, e2e.MAIN["Text1"], address)
        self.key("Return")

    def translate(self):
        self.click(self.main, e2e.MAIN["Command7"])
        return self.wait_for_request(to_translation, "to the translation service")

    def assert_sent(self, request, page_address):
        self.assertEqual(request.path, "/cgi-bin/infoseek/infoseek.cgi")
        self.assertEqual(
            request.query,
            {
                "v": ["100"],
                "id": ["0011"],
                "t": ["4"],
                "e": ["EJ"],
                "gen_type": ["url"],
                "u": [page_address],
                "sand": ["0"],
            },
            self.program.report(f"wrong query in {request}"),
        )

    def test_translates_the_shown_page_in_the_translation_window(self):
        # The address box shows the loaded page's address, scheme included.
        self.assert_sent(self.translate(), self.home_url)

        translation = self.wait_for_window(e2e.TRANSLATION_SIZE, "translation")
        self.assertEqual(
            translation.position, (-52, 192), self.program.report("translation misplaced")
        )
        # The main window stays as it was, and no results window comes up.
        self.assertEqual(
            sorted(e2e.mapped_windows(), key=lambda w: w.size),
            [self.main, translation],
            self.program.report("unexpected windows after translating"),
        )

    def test_a_password_in_the_page_address_is_not_sent(self):
        self.open_address("http://alice:hunter2@accounts.example.net/inbox.html")
        self.wait_for_page("http://accounts.example.net/")
        request = self.translate()
        self.assert_sent(request, "http://accounts.example.net/inbox.html")
        self.assertNotIn("hunter2", request.target)
        self.assertNotIn("alice", request.target)

    def assert_translated_as(self, page, sent):
        """Loads `page` in the main window, translates it and checks that `sent` went."""
        self.open_address(page)
        self.wait_for_page(page)
        request = self.translate()
        self.assert_sent(request, sent)
        return request

    def test_the_fragment_stays_behind(self):
        request = self.assert_translated_as(
            "http://accounts.example.net/done.html#access_token=s3cret",
            "http://accounts.example.net/done.html",
        )
        self.assertNotIn("s3cret", request.target)

    def test_a_lone_percent_sign_is_sent_as_it_stands(self):
        self.assert_translated_as(
            "http://shop.example.org/find?q=100%", "http://shop.example.org/find?q=100%"
        )

    def test_a_page_on_this_computer_is_not_sent(self):
        self.open_address(self.server.url("/other.html"))
        self.wait_for_page(self.server.url("/"))
        self.click(self.main, e2e.MAIN["Command7"])
        # The translation window comes up and says why, and nothing went to the service.
        self.wait_for_window(e2e.TRANSLATION_SIZE, "translation")
        self.assert_no_request(to_translation, "a loopback address was sent", QUIET)


if __name__ == "__main__":
    e2e.run()
