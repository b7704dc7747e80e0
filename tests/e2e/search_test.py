#!/usr/bin/env python3
"""Search: typed words go from the main window's search strip to the services, exactly."""

import brivane_e2e as e2e

DICTIONARY_HOST = "dictionary.www.infoseek.co.jp"


class SearchTest(e2e.BrowserTestCase):
    def setUp(self):
        super().setUp()
        self.main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()

    def search(self, box, words, run, predicate, what):
        """Types `words` over the text in `box`, runs the search and returns its request."""
        self.replace_text(self.main, e2e.MAIN[box], words)
        if run == "Return":
            self.key("Return")
        else:
            self.click(self.main, e2e.MAIN[run])
        return self.wait_for_request(predicate, what)

    def assert_query(self, request, expected):
        self.assertEqual(request.query, expected, self.program.report(f"wrong query in {request}"))

    def test_searches_send_the_typed_words(self):
        # "&" would split the query and Japanese must arrive as UTF-8, both only if encoded.
        words = "東京&大阪"
        yahoo = self.search(
            "Text2",
            words,
            "Command9",
            lambda r: r.host == "search.yahoo.co.jp",
            "to Yahoo! Japan",
        )
        self.assertEqual(yahoo.path, "/bin/search")
        self.assert_query(yahoo, {"p": [words]})

        results = self.wait_for_window(e2e.RESULTS_SIZE, "results")
        self.assertEqual(results.position, (130, 192), self.program.report("results misplaced"))

        # The dictionary in English-Japanese mode, run by Enter in its box; "+" and spaces
        # must survive as themselves.
        self.click(self.main, e2e.MAIN["Option3"])
        words = "look+up 辞書"
        english = self.search(
            "Text7",
            words,
            "Return",
            lambda r: r.host == DICTIONARY_HOST and r.value("col") == "EW",
            "to the English-Japanese dictionary (col=EW)",
        )
        self.assertEqual(english.path, "/Kokugo")
        self.assert_query(
            english,
            {"pg": ["result_k.html"], "qt": [words], "sm": ["1"], "col": ["EW"]},
        )

        # Back to the Japanese dictionary, run by its button this time.
        self.click(self.main, e2e.MAIN["Option5"])
        self.click(self.main, e2e.MAIN["Command13"])
        japanese = self.wait_for_request(
            lambda r: r.host == DICTIONARY_HOST and r.value("col") == "KO",
            "to the Japanese dictionary (col=KO)",
        )
        self.assert_query(
            japanese,
            {"pg": ["result_k.html"], "qt": [words], "sm": ["1"], "col": ["KO"]},
        )

        # Google, Japanese pages only.
        self.click(self.main, e2e.MAIN["Option1"])
        words = "日本語 ページ"
        google = self.search(
            "Text5",
            words,
            "Command12",
            lambda r: r.host == "www.google.co.jp",
            "to Google",
        )
        self.assertEqual(google.path, "/search")
        self.assert_query(google, {"q": [words], "lr": ["lang_ja"]})

        # Every search went to the one results window; the main window stayed where it was.
        windows = sorted(e2e.mapped_windows(), key=lambda w: w.size)
        self.assertEqual(
            [(w.position, w.size) for w in windows],
            [((4, 23), e2e.MAIN_SIZE), ((130, 192), e2e.RESULTS_SIZE)],
            self.program.report("unexpected windows after the searches"),
        )


if __name__ == "__main__":
    e2e.run()
