#!/usr/bin/python3
"""Accessibility: the windows as a screen reader finds them through AT-SPI.

The test starts a session bus of its own, on which the accessibility bus is started the way a
desktop session starts it for a screen reader (at-spi2-core's org.a11y.Bus), and reads the
program's tree from there: every control with its role and name, nothing named after a type,
no container between a window and its controls, and none of the holders the windows keep out of
sight. The usual test environment turns the toolkit's accessibility off; this test alone turns
it on, for itself and the program.

Runs on Debian's own python3, which has PyGObject and the AT-SPI bindings
(python3-gi, gir1.2-atspi-2.0).
"""

import os
import re
import signal
import subprocess

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402 - needs the version chosen first

import brivane_e2e as e2e  # noqa: E402

# A name that is only a type's name: what the toolkit says of a control nobody named.
TYPE_NAME = re.compile(r"^(gtkmm__)?(Gtk|Gdk|WebKit)[A-Z]\w*$")

# Every control of the main window, as (role, name, text held): the text boxes with their text,
# other controls with None. The page view is a group holding the page and its notices.
MAIN_CONTROLS = [
    ("label", "http://", None),
    ("panel", "", None),
    ("push button", "戻る", None),
    ("push button", "進む", None),
    ("text", "アドレス", "{home}"),
    ("push button", "GO", None),
    ("push button", "止める", None),
    ("push button", "更新", None),
    ("push button", "ホーム", None),
    ("push button", "英日翻訳", None),
    ("push button", "ホームの設定", None),
    ("text", "Yahoo!Japan 検索語", "Yahoo!Japan"),
    ("push button", "Yahoo!Japanで検索", None),
    ("text", "infoseek 検索語", "infoseek"),
    ("push button", "infoseekで検索", None),
    ("text", "MSN 検索語", "MSN"),
    ("push button", "MSNで検索", None),
    ("text", "Google 検索語", "google"),
    ("push button", "Googleで検索", None),
    ("radio button", "日本語ペーシ", None),
    ("radio button", "Web全体", None),
    ("radio button", "画像検索", None),
    ("text", "辞書 検索語", "国語辞典"),
    ("push button", "辞書で調べる", None),
    ("radio button", "英和", None),
    ("radio button", "和英", None),
    ("radio button", "国語", None),
]

# The home page settings dialog, its box holding the home page file's line; its save error line
# says nothing until a save fails.
SETTINGS_CONTROLS = [
    ("text", "ホームページのアドレス", "{file}"),
    ("radio button", "Yahoo!", None),
    ("radio button", "Yahoo!Kids", None),
    ("radio button", "Google", None),
    ("radio button", "Calvetto", None),
    ("label", "下のオプションボタンから選ぶか、", None),
    ("label", "テキストボックスに直接入力してください。", None),
    ("label", "http://", None),
    ("push button", "決定", None),
    ("image", "ホームの設定", None),
]


class AccessibilityBus:
    """A session bus of the test's own. Services it starts on demand (the accessibility bus
    and its registry) belong to its process group and end with it."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE,
            stdin=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            text=True,
            start_new_session=True,
        )
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("the session bus did not start")

    def stop(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)


def children(node):
    found = []
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            found.append(child)
    return found


def describe(node):
    return f"[{node.get_role_name()}] {node.get_name()!r}"


def text_of(node):
    try:
        return node.get_text(0, node.get_character_count())
    except Exception:  # noqa: BLE001 - a node without text says so with any error
        return None


def program_frames():
    """The program's windows as the screen reader lists them."""
    desktop = Atspi.get_desktop(0)
    for application in children(desktop):
        if application.get_name() == "brivane-web":
            return children(application)
    return []


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def tree_lines(node, depth=0):
    lines = ["  " * depth + describe(node)]
    for child in children(node):
        lines.extend(tree_lines(child, depth + 1))
    return lines


class AccessibilityTest(e2e.BrowserTestCase):
    def controls_of(self, frame):
        """The frame's one child, the client area, and what lies in it as (role, name, text)."""
        areas = children(frame)
        if len(areas) != 1:
            return None
        return sorted(
            (
                node.get_role_name(),
                node.get_name(),
                text_of(node) if node.get_role_name() == "text" else None,
            )
            for node in children(areas[0])
        )

    def frame_with(self, expected):
        """The program's window whose controls are `expected`, once the screen reader sees
        them all (the tree fills in as the window comes up and its page loads)."""

        def found():
            for frame in program_frames():
                if self.controls_of(frame) == expected:
                    return frame
            return None

        frame = e2e.poll(found)
        if frame is None:
            frames = program_frames()
            seen = "\n".join(line for frame in frames for line in tree_lines(frame))
            found = "\n".join(str(self.controls_of(frame)) for frame in frames)
            self.fail(
                self.program.report(
                    f"no window with the controls\n{expected}\nfound:\n{found}\ntree:\n{seen}"
                )
            )
        return frame

    def expected(self, table):
        """`table` sorted, with the home page's address (and the home page file's line) put in."""
        home = {"home": self.home_url, "file": self.home_url[len("http://") :]}
        return sorted(
            (role, name, text.format(**home) if text else text) for role, name, text in table
        )

    def assert_no_type_names(self, frame):
        named_by_type = [
            describe(node) for node in walk(frame) if TYPE_NAME.match(node.get_name())
        ]
        self.assertEqual(named_by_type, [], "\n".join(tree_lines(frame)))

    def test_main_window_shows_each_control_by_its_role_and_name(self):
        self.wait_for_home_page()
        frame = self.frame_with(self.expected(MAIN_CONTROLS))
        self.assertEqual(frame.get_name(), e2e.TITLE)
        self.assert_no_type_names(frame)
        # The page view holds the page, named for what it is.
        (area,) = children(frame)
        (page_view,) = [node for node in children(area) if node.get_role_name() == "panel"]
        self.assertIn("Webページ", [child.get_name() for child in children(page_view)])

        # The option buttons are one group: the screen reader hears which one is chosen.
        def chosen():
            return [
                node.get_name()
                for node in children(area)
                if node.get_role_name() == "radio button"
                and node.get_state_set().contains(Atspi.StateType.CHECKED)
            ]

        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        for option, name in (("Option2", "Web全体"), ("Option4", "和英")):
            self.click(main, e2e.MAIN[option])
            self.assertEqual(e2e.poll(lambda: chosen() == [name] and chosen()), [name])

    def test_settings_dialog_shows_each_control_by_its_role_and_name(self):
        self.wait_for_home_page()
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        self.click(main, e2e.MAIN["Command8"])
        self.wait_for_window(e2e.SETTINGS_SIZE, "settings")
        frame = self.frame_with(self.expected(SETTINGS_CONTROLS))
        self.assert_no_type_names(frame)


# An English word in what the program says: ASCII letters, but for the dialog's "OK".
ENGLISH = re.compile(r"[A-Za-z]{2,}")


def english_in(names):
    return [name for name in names if name != "OK" and ENGLISH.search(name)]


class PageWordsTest(e2e.BrowserTestCase):
    """What the page's dialogs and menu tell a screen reader, under C.UTF-8, where WebKit's own
    words would be English."""

    HOME_PAGE = "127.0.0.1:{port}/alert.html"

    def start_program(self):
        self.server.serve(
            "127.0.0.1",
            "/alert.html",
            '<!DOCTYPE html><html><head><meta charset="utf-8"><title>alert</title></head>'
            "<body><p>ページ</p><script>setTimeout(() => alert('保存しました'), 300)</script>"
            "</body></html>",
        )
        return super().start_program()

    def node_named(self, name):
        for frame in program_frames():
            for node in walk(frame):
                if node.get_name() == name:
                    return node
        return None

    def names_of_role(self, role_part):
        return [
            node.get_name()
            for frame in program_frames()
            for node in walk(frame)
            if role_part in node.get_role_name() and node.get_name()
        ]

    def test_a_pages_alert_and_menu_have_no_english_word(self):
        main = self.wait_for_window(e2e.MAIN_SIZE, "main")
        message = e2e.poll(lambda: self.node_named("保存しました"))
        self.assertTrue(message, self.program.report("no alert in the tree"))
        # Everything the dialog box, the message's parent, holds.
        dialog = [node.get_name() for node in walk(message.get_parent()) if node.get_name()]
        self.assertIn("127.0.0.1 からのメッセージ", dialog)
        self.assertIn("OK", dialog)
        self.assertEqual(english_in(dialog), [], dialog)

        self.key("Return")

        def alert_gone():
            node = self.node_named("保存しました")
            return node is None or not node.get_state_set().contains(Atspi.StateType.SHOWING)

        self.assertTrue(e2e.poll(alert_gone))
        self.focus(main)
        # A right click on the page, 300 pixels right of and 200 below its view's corner.
        view = e2e.MAIN["WebBrowser1"]
        e2e.xdotool(
            "mousemove", str(main.x + view.x + 300), str(main.y + view.y + 200), "click", "3"
        )
        items = e2e.poll(lambda: self.names_of_role("menu item"))
        self.assertTrue(items, self.program.report("no menu in the tree"))
        self.assertIn("再読み込み", items)
        self.assertEqual(english_in(items), [], items)
        self.key("Escape")


if __name__ == "__main__":
    # The test's own bus, with accessibility on for this test and the program it starts.
    BUS = AccessibilityBus()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = BUS.address
    for variable in ("NO_AT_BRIDGE", "GTK_A11Y"):
        os.environ.pop(variable, None)
    # WebKit's own words would be English here; what the program shows must not depend on them.
    os.environ["LC_ALL"] = "C.UTF-8"
    try:
        e2e.run()
    finally:
        BUS.stop()
