#!/usr/bin/env python3
"""Closing a window while its page's print dialog is up: the dialog goes with the window, and
the program ends by its usual rule, at once, instead of waiting inside the dialog."""

import subprocess
import time

import brivane_e2e as e2e

PRINTER_HOST = "printer.example.org"
PRINTER = f"http://{PRINTER_HOST}/print.html"
# A click anywhere on the page asks to print it.
PRINTER_PAGE = (
    '<!DOCTYPE html><html><head><meta charset="utf-8"><title>printer</title>'
    '<link rel="stylesheet" href="/style.css"></head>'
    "<body style='margin:0'><div style='height:2000px' onclick='print()'>print</div>"
    "</body></html>"
)


def dialogs(env=None):
    """Mapped top-level windows that are not the program's browser windows."""
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "."],
        env=env, capture_output=True, text=True, timeout=10,
    )
    ours = {w.id for w in e2e.mapped_windows()}
    return [int(i) for i in result.stdout.split() if int(i) not in ours]


class PrintCloseTest(e2e.BrowserTestCase):
    def setUp(self):
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.addCleanup(self.openbox.wait, 10)
        self.addCleanup(self.openbox.terminate)
        super().setUp()

    def test_closing_the_window_ends_its_print_dialog_and_the_program(self):
        self.server.serve(PRINTER_HOST, "/print.html", PRINTER_PAGE)
        self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.wait_for_home_page()
        # openbox may map the window elsewhere before the program puts it in its place: the
        # address box is found where the window is now.
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.replace_text(main, e2e.MAIN["Text1"], PRINTER)
        self.key("Return")
        self.wait_for_page(PRINTER)

        before = set(dialogs())
        page = e2e.Box(300, 300, 1, 1)
        found = None
        for _ in range(10):
            self.click(main, page)
            found = e2e.poll(lambda: set(dialogs()) - before, timeout=3)
            if found:
                break
        if not found:
            self.fail(self.program.report("no print dialog came up"))

        subprocess.run(["wmctrl", "-i", "-c", hex(main.id)], check=True, timeout=10)
        closed_at = time.monotonic()
        try:
            self.program.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.fail(self.program.report("the program still runs 20 s after its last window closed"))
        took = time.monotonic() - closed_at
        print(f"the program ended {took:.1f} s after its window closed")
        self.assertEqual(self.program.process.returncode, 0, self.program.report("exit status"))


if __name__ == "__main__":
    e2e.run()
