#!/usr/bin/env python3
"""The command line: an address given opens in the main window instead of the home page, and
--help, --version and unknown options are answered without a window."""

import os
import subprocess
import unittest

import brivane_e2e as e2e


def is_home_page(request):
    return request.host == "127.0.0.1" and request.path == "/home.html"


class AddressTestCase(e2e.BrowserTestCase):
    """The program started with `ADDRESSES` ({port}: the server's); the home page file names
    the server's /home.html, as always."""

    ADDRESSES = []

    def program_arguments(self):
        return [address.format(port=self.server.port) for address in self.ADDRESSES]

    def assert_home_page_not_asked_for(self):
        asked = [str(r) for r in self.server.requests() if is_home_page(r)]
        self.assertEqual(asked, [], self.program.report("the home page was loaded"))

    def go_home(self, main):
        """Home still reads the home page file: a request that also shows that everything the
        start would have sent has arrived by now."""
        self.click(main, e2e.MAIN["Command6"])
        self.wait_for_request(is_home_page, "for the home page after Home")


class BareHostTest(AddressTestCase):
    # No scheme: taken as a web address, as in the address box. Another host than the home
    # page's, answered by the server as the proxy.
    ADDRESSES = ["example.com/given.html"]

    def test_opens_the_address_in_place_of_the_home_page(self):
        given = self.wait_for_request(
            lambda r: r.host == "example.com" and r.path == "/given.html", "for the address"
        )
        self.assertEqual(given.target, "http://example.com/given.html")
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assertEqual(main.position, (4, 23), self.program.report("main window misplaced"))
        self.wait_for_page("http://example.com/")
        self.assert_home_page_not_asked_for()
        self.assertNotIn("ignored", self.program.log())
        self.go_home(main)


class SeveralAddressesTest(AddressTestCase):
    ADDRESSES = [
        "http://127.0.0.1:{port}/first.html",
        "example.net/second.html",
        "example.org/third.html",
    ]

    def test_opens_the_first_and_says_once_that_the_others_are_ignored(self):
        self.wait_for_request(lambda r: r.path == "/first.html", "for the first address")
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.go_home(main)
        others = [
            str(r) for r in self.server.requests() if r.host in ("example.net", "example.org")
        ]
        self.assertEqual(others, [], self.program.report("a further address was opened"))
        self.assertEqual(e2e.mapped_windows(), [main], self.program.report("more windows"))
        log = self.program.log()
        self.assertEqual(log.count("残りの 2 個は開きません"), 1, log)
        self.assertEqual(log.count("the other 2 are ignored"), 1, log)


class ScriptAddressTest(AddressTestCase):
    # Run anywhere, the script would ask the server for /ran.
    ADDRESSES = [
        "javascript:fetch('http://127.0.0.1:{port}/ran');location='http://127.0.0.1:{port}/ran'"
    ]

    def test_runs_nothing_and_loads_nothing(self):
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.go_home(main)
        self.wait_for_home_page()
        ran = [str(r) for r in self.server.requests() if r.path == "/ran"]
        self.assertEqual(ran, [], self.program.report("the script ran"))
        self.assertEqual(
            [r.path for r in self.server.requests() if r.path != "/style.css"],
            ["/home.html"],
            self.program.report("something but the home page was loaded"),
        )


class FileAddressTest(AddressTestCase):
    def program_arguments(self):
        # A page on this computer, given by the user; it shows by asking the server for a
        # picture.
        folder = e2e.scratch_folder()
        self.page = os.path.join(folder, "a page.html")
        with open(self.page, "w", encoding="utf-8") as file:
            file.write(
                f'<!DOCTYPE html><title>file</title><img src="{self.server.url("/from-file.png")}">'
            )
        return [self.given()]

    def given(self):
        return "file://" + self.page.replace(" ", "%20")

    def test_opens_a_file_given_by_the_user(self):
        self.wait_for_request(lambda r: r.path == "/from-file.png", "from the page in the file")
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assert_home_page_not_asked_for()


class FilePathTest(FileAddressTest):
    # As launchers may give a file for a desktop entry's %u.
    def given(self):
        return self.page


class SecondLaunchTest(e2e.BrowserTestCase):
    def test_a_second_launch_with_an_address_is_a_browser_of_its_own(self):
        first = self.wait_for_window(e2e.MAIN_SIZE, "first main")
        self.wait_for_home_page()
        second = e2e.Program(e2e.PROGRAM, self.server, ["example.com/second.html"])
        self.addCleanup(second.stop)
        self.wait_for_request(lambda r: r.path == "/second.html", "from the second launch")
        windows = e2e.poll(lambda: [w for w in e2e.mapped_windows() if w.id != first.id])
        self.assertEqual(len(windows), 1, second.report("no second main window"))
        self.assertEqual(windows[0].size, e2e.MAIN_SIZE)
        self.assertEqual(windows[0].position, (4, 23), second.report("second window misplaced"))
        # Two processes, both still running; the first loaded its home page only once.
        self.assertIsNone(self.program.process.poll(), self.program.report("first ended"))
        self.assertIsNone(second.process.poll(), second.report("second ended"))
        self.assertEqual(len([r for r in self.server.requests() if is_home_page(r)]), 1)


class OptionsTest(unittest.TestCase):
    """Answered without a display: none is set, or the one set does not exist."""

    def run_program(self, arguments, display):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(display)
        try:
            return subprocess.run(
                [e2e.PROGRAM, *arguments],
                env=env,
                stdin=subprocess.DEVNULL,
                capture_output=True,
                text=True,
                errors="replace",
                timeout=20,
            )
        except subprocess.TimeoutExpired as expired:
            self.fail(f"{arguments}: still running after 20 s; output: {expired.stderr}")

    def test_help_version_and_unknown_options_answer_without_a_window(self):
        help_lines = ("使い方: brivane-web", "Usage: brivane-web")
        unknown = ("「--new-window」というオプションはありません", "unknown option '--new-window'")
        # Arguments, exit status, what standard output and standard error hold, in order.
        cases = {
            "help": (["--help"], 0, help_lines, ()),
            "short help": (["-h"], 0, help_lines, ()),
            "help with an address": (["example.com", "--help"], 0, help_lines, ()),
            "version": (["--version"], 0, ("Brivane-Web 6.4.0.1\n",), ()),
            "unknown option": (["--new-window"], 2, (), unknown),
            "unknown option before an address": (["--new-window", "example.com"], 2, (), unknown),
            "unknown short option": (["-x"], 2, (), ("「-x」", "'-x'")),
        }
        for display in ({}, {"DISPLAY": ":4711"}):
            for name, (arguments, status, out, err) in cases.items():
                with self.subTest(name, display=display):
                    result = self.run_program(arguments, display)
                    self.assertEqual(result.returncode, status, result.stderr)
                    for output, expected in ((result.stdout, out), (result.stderr, err)):
                        where = [output.find(text) for text in expected]
                        self.assertNotIn(-1, where, output)
                        self.assertEqual(where, sorted(where), output)
                        if not expected:
                            self.assertEqual(output, "")
                    self.assertNotIn("display", result.stderr.lower())


if __name__ == "__main__":
    e2e.run()
