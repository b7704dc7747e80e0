#!/usr/bin/env python3
"""A page that opens a local file with no click: the window keeps the page, and translating
sends the page's own address, never the one the page tried to slip in."""

import time

import brivane_e2e as e2e

TRANSLATION_HOST = "translation.infoseek.co.jp"
OPENER_HOST = "opener.example.org"
OPENER = f"http://{OPENER_HOST}/open.html"
# How long whatever window.open would do is given to show.
SETTLE = 3.0

OPENER_PAGE = (
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>opener</title>'
    '<link rel="stylesheet" href="/style.css"></head><body><h1>opener</h1>'
    "<script>window.open('file:///etc/passwd');"
    # Asked for only once window.open has returned: a sign that it was called.
    "new Image().src = '/script-ran.png';</script></body></html>"
)


def to_translation(request):
    return request.host == TRANSLATION_HOST


class WindowOpenTest(e2e.BrowserTestCase):
    def test_translate_sends_the_page_address_after_it_opened_a_file_by_itself(self):
        self.server.serve(OPENER_HOST, "/open.html", OPENER_PAGE)
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

        self.replace_text(main, e2e.MAIN["Text1"], OPENER)
        self.key("Return")
        self.wait_for_request(
            lambda r: r.host == OPENER_HOST and r.path == "/script-ran.png",
            "from the page's script after its window.open",
        )
        time.sleep(SETTLE)

        self.click(main, e2e.MAIN["Command7"])
        request = self.server.wait_for(to_translation, e2e.WAIT)
        if request is None:
            self.fail(
                self.program.report(
                    "nothing was sent to the translation service: the address box no longer "
                    "held the page's own address (did window.open load file:///etc/passwd?)"
                )
            )
        self.assertEqual(
            request.value("u"), OPENER, self.program.report(f"wrong page sent in {request}")
        )


if __name__ == "__main__":
    e2e.run()
