#!/usr/bin/env python3
"""The program as the desktop's default web browser: xdg-settings makes it the default, and
xdg-open then opens a link in it, as a mail or chat program does.

The program under test is an installed one (`cmake --install build --prefix TREE/usr`, as the
package installs it): its desktop entry is found in TREE/usr/share/applications through
XDG_DATA_DIRS, and xdg-open starts `brivane-web` from TREE/usr/bin through PATH. The choice of
default browser is written into the throw-away XDG_CONFIG_HOME of run-isolated.sh --display.
"""

import os
import subprocess

import brivane_e2e as e2e

DESKTOP_ID = "org.brivane.Web.desktop"


def xdg(*command):
    return subprocess.run(
        list(command), capture_output=True, text=True, errors="replace", timeout=60
    )


class DefaultBrowserTest(e2e.BrowserTestCase):
    def setUp(self):
        e2e.require_throwaway_home()
        prefix = os.path.dirname(os.path.dirname(e2e.PROGRAM))
        entry = os.path.join(prefix, "share", "applications", DESKTOP_ID)
        if not os.path.isfile(entry):
            self.fail(f"no installed desktop entry at {entry}: install the program there first")
        saved = {name: os.environ.get(name) for name in ("PATH", "XDG_DATA_DIRS", "BROWSER")}
        self.addCleanup(
            lambda: [
                os.environ.pop(n, None) if v is None else os.environ.update({n: v})
                for n, v in saved.items()
            ]
        )
        os.environ["PATH"] = os.path.dirname(e2e.PROGRAM) + os.pathsep + os.environ["PATH"]
        system = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
        os.environ["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + os.pathsep + system
        # A desktop session would decide for itself; here xdg-utils' own way applies.
        for name in ("BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"):
            os.environ.pop(name, None)

        # What the package system's trigger does for every package that installs desktop
        # entries: the types each entry declares, indexed for the desktop.
        index = xdg("update-desktop-database", os.path.dirname(entry))
        self.assertEqual(index.returncode, 0, index.stderr)

        made_default = xdg("xdg-settings", "set", "default-web-browser", DESKTOP_ID)
        self.assertEqual(made_default.returncode, 0, made_default.stderr)
        check = xdg("xdg-settings", "check", "default-web-browser", DESKTOP_ID)
        self.assertEqual(check.stdout.strip(), "yes", check.stdout + check.stderr)
        for kind in ("x-scheme-handler/http", "x-scheme-handler/https", "text/html"):
            handler = xdg("xdg-mime", "query", "default", kind)
            self.assertEqual(handler.stdout.strip(), DESKTOP_ID, kind)
            # Desktops offer as browsers the programs whose entries declare web links and pages.
            registered = xdg("gio", "mime", kind).stdout.partition("Registered applications:")
            self.assertIn(f"\t{DESKTOP_ID}\n", registered[2], f"{kind} is not declared")
        super().setUp()

    OPENER = ["xdg-open"]

    def start_program(self):
        # The program is started by the opener, as another program would.
        self.link = self.server.url("/linked.html?from=mail")
        return e2e.Program(self.OPENER[0], self.server, [*self.OPENER[1:], self.target()])

    def target(self):
        """What the opener is given: the link."""
        return self.link

    def test_the_opener_opens_a_link_in_the_program(self):
        request = self.wait_for_request(
            lambda r: r.path == "/linked.html", f"for the link opened by {self.OPENER}"
        )
        self.assertEqual(request.value("from"), "mail")
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.assertEqual(main.position, (4, 23), self.program.report("main window misplaced"))
        self.wait_for_page(self.link)
        homes = [str(r) for r in self.server.requests() if r.path == "/home.html"]
        self.assertEqual(homes, [], self.program.report("the home page was loaded"))
        self.assertEqual(e2e.mapped_windows(), [main], self.program.report("the browser ended"))


class GioOpenTest(DefaultBrowserTest):
    # GLib's own way, which desktops and GTK programs use: it runs the desktop entry's command
    # with the link in place of %u.
    OPENER = ["gio", "open"]



class SavedPageTest(DefaultBrowserTest):
    # A page saved on this computer is opened as text/html; xdg-open gives the program its path.
    # The page asks for the link and its style sheet as a picture and a style sheet of its own.
    def target(self):
        path = os.path.join(e2e.scratch_folder(), "saved page.html")
        style = self.server.url("/style.css")
        with open(path, "w", encoding="utf-8") as file:
            file.write(
                f'<!DOCTYPE html><link rel="stylesheet" href="{style}"><img src="{self.link}">'
            )
        return path


if __name__ == "__main__":
    e2e.run()
