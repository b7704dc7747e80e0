#!/usr/bin/env python3
"""Search from the page: words selected on the main window's page and searched from the page's
menu reach the service exactly as the strip sends them when the same words are typed into its
box and its button is clicked."""

import os
import subprocess

import brivane_e2e as e2e

WORDS = "東京&大阪 タワー"
# The items of the menu over selected words, from the top: the copy item, then the searches of
# the strip in its order. The menu opens with the keyboard on its first item; each Down goes
# one item further.
MENU = ["コピー", "Yahoo!Japanで検索", "infoseekで検索", "MSNで検索", "Googleで検索", "辞書で調べる"]


class PageSearchTest(e2e.BrowserTestCase):
    HOME_PAGE = "127.0.0.1:{port}/words.html"

    def start_program(self):
        self.server.serve(
            "127.0.0.1",
            "/words.html",
            '<!DOCTYPE html><html><head><meta charset="utf-8"><title>words</title>'
            '<link rel="stylesheet" href="/style.css"></head><body>'
            '<p style="position:absolute;left:20px;top:20px;margin:0;font:32px sans-serif">'
            "東京&amp;大阪 タワー</p></body></html>",
        )
        return super().start_program()

    def setUp(self):
        super().setUp()
        self.main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

    def next_request(self, path, what, act):
        """Runs `act` and returns the first request for `path` sent after it."""
        before = len([r for r in self.server.requests() if r.path == path])

        def sent():
            matching = [r for r in self.server.requests() if r.path == path]
            return matching[before] if len(matching) > before else None

        act()
        request = e2e.poll(sent)
        if request is None:
            self.fail(self.program.report(f"no request {what}"))
        return request

    def choose_from_page_menu(self, item):
        """Selects the words with a triple click, opens the page's menu on them and chooses its
        item `item` with the keyboard."""
        self.focus(self.main)
        # The words lie 20 pixels into the page view, on a box of 200 by 40.
        view = e2e.MAIN["WebBrowser1"]
        x, y = e2e.Box(view.x + 20, view.y + 20, 200, 40).centre()
        at = (str(self.main.x + x), str(self.main.y + y))
        e2e.xdotool("mousemove", *at, "click", "--repeat", "3", "--delay", "80", "1")
        e2e.xdotool("mousemove", *at, "click", "3")
        # The menu takes the keyboard once it is up; until then the keys would go to the page.
        self.assertTrue(e2e.poll(menu_is_up), self.program.report("no menu on the words"))
        self.key(*(["Down"] * MENU.index(item)), "Return")

    def search_from_strip(self, box, button):
        self.replace_text(self.main, e2e.MAIN[box], WORDS)
        self.click(self.main, e2e.MAIN[button])

    def test_menu_searches_send_what_the_strip_sends(self):
        # The dictionary in its English-Japanese mode, as the window's option sets it.
        self.click(self.main, e2e.MAIN["Option3"])
        cases = [
            ("Yahoo!Japanで検索", "Text2", "Command9", "/bin/search", "p"),
            ("辞書で調べる", "Text7", "Command13", "/Kokugo", "qt"),
        ]
        for item, box, button, path, field in cases:
            with self.subTest(item):
                from_page = self.next_request(
                    path, f"for {path} from the page's menu", lambda: self.choose_from_page_menu(item)
                )
                self.assertEqual(from_page.value(field), WORDS, self.program.report(str(from_page)))
                if field == "qt":
                    self.assertEqual(from_page.value("col"), "EW", "the window's dictionary mode")
                from_strip = self.next_request(
                    path, f"for {path} from the strip", lambda: self.search_from_strip(box, button)
                )
                self.assertEqual(
                    (from_page.host, from_page.target),
                    (from_strip.host, from_strip.target),
                    self.program.report(f"{item} sent another request than the strip"),
                )
        # Both answers went to the one results window.
        self.wait_for_window(e2e.RESULTS_SIZE, "results")


def menu_is_up():
    """Whether one of the program's popups (the page's menu) is on the display."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{e2e.TITLE}$"],
        capture_output=True,
        text=True,
        timeout=10,
    ).stdout.split()
    for window_id in found:
        info = subprocess.run(
            ["xwininfo", "-id", window_id], capture_output=True, text=True, timeout=10
        ).stdout
        if "IsViewable" in info and "Override Redirect State: yes" in info:
            return True
    return False


if __name__ == "__main__":
    # WebKit's own names for its items are English here; the menu must not depend on them.
    os.environ["LC_ALL"] = "C.UTF-8"
    e2e.run()
