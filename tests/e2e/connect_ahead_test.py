#!/usr/bin/env python3
"""Connections ahead: when the user shows they are about to search or translate, one
connection to the service's server (here, the proxy it is reached through) is opened before
the click and carries nothing; the click's request then goes on it."""

import brivane_e2e as e2e

# A connection that carries a request gets it at once; one opened ahead waits for the click.
# Within this time every connection made at start has carried its request.
SETTLE = 5.0
# How long the test holds that no second connection comes while the user goes on typing. An
# unused connection lives 3 to 4 s; the click must come before it lapses.
HOLD = 1.0


class ConnectAheadTest(e2e.BrowserTestCase):
    # A public page, answered by the test's own server as the proxy: the translate button sends
    # no address of this computer.
    HOME_PAGE = "www.example.com/home.html"

    def setUp(self):
        super().setUp()
        self.main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

    def wait_for_one_connection_ahead(self, known, what):
        """The one connection opened since `known` (the unused ones before) that carries
        nothing; fails when none came or more did."""
        new = e2e.poll(lambda: [p for p in self.server.unused_connections() if p not in known])
        if len(new) != 1:
            self.fail(self.program.report(f"{len(new)} connections ahead {what}, not one"))
        return new[0]

    def assert_on_connection(self, request, port, what):
        self.assertTrue(request.via_proxy, self.program.report(f"{request} not via the proxy"))
        self.assertEqual(
            request.client_port,
            port,
            self.program.report(f"{what} came on a new connection, not the one opened ahead"),
        )

    def test_typing_in_the_yahoo_box_opens_one_connection_ahead(self):
        self.assertTrue(
            e2e.poll(lambda: not self.server.unused_connections(), SETTLE),
            self.program.report("a connection opened at start carries nothing"),
        )
        self.replace_text(self.main, e2e.MAIN["Text2"], "neko")
        ahead = self.wait_for_one_connection_ahead([], "on typing in the Yahoo box")
        self.assertFalse(
            any(r.host == "search.yahoo.co.jp" for r in self.server.requests()),
            self.program.report("a request left before the click"),
        )
        # More signs for the same server open nothing more.
        self.type_text(" inu")
        self.click(self.main, e2e.MAIN["Text2"])
        connections = len(self.server.connections.snapshot())
        self.assertFalse(
            e2e.poll(lambda: len(self.server.connections.snapshot()) != connections, HOLD),
            self.program.report("another connection came while the user typed on"),
        )
        self.assertEqual(self.server.unused_connections(), [ahead])

        self.click(self.main, e2e.MAIN["Command9"])
        search = self.wait_for_request(
            lambda r: r.host == "search.yahoo.co.jp", "to Yahoo! Japan"
        )
        self.assertEqual(search.value("p"), "neko inu")
        self.assert_on_connection(search, ahead, "the search")

    def test_each_service_is_connected_ahead_of_its_click(self):
        # What the user does first (types into a box, or points at a button), what they click,
        # and where the request goes. The Yahoo search opens the results window first, so the
        # later searches ready a window that already shows a page.
        signs = [
            ("Text2", "Command9", "search.yahoo.co.jp"),
            ("Text5", "Command12", "www.google.co.jp"),
            ("Text7", "Command13", "dictionary.www.infoseek.co.jp"),
            ("Command7", "Command7", "translation.infoseek.co.jp"),
        ]
        for first, clicked, host in signs:
            with self.subTest(host=host):
                known = self.server.unused_connections()
                if first.startswith("Text"):
                    self.replace_text(self.main, e2e.MAIN[first], "neko")
                else:
                    self.focus(self.main)
                    x, y = e2e.MAIN[first].centre()
                    e2e.xdotool("mousemove", str(self.main.x + x), str(self.main.y + y))
                ahead = self.wait_for_one_connection_ahead(known, f"for {host}")
                self.click(self.main, e2e.MAIN[clicked])
                request = self.wait_for_request(lambda r, h=host: r.host == h, f"to {host}")
                self.assert_on_connection(request, ahead, f"the request to {host}")


if __name__ == "__main__":
    e2e.run()
