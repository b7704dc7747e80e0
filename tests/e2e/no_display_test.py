#!/usr/bin/env python3
"""No display: the program says so and ends cleanly instead of crashing."""

import os
import subprocess
import unittest

import brivane_e2e as e2e


class NoDisplayTest(unittest.TestCase):
    def test_ends_with_a_message_when_no_display_can_be_opened(self):
        # What is set, and what the message must say in Japanese and in English.
        not_set = ("表示するディスプレイが設定されていません", "no display is set")
        cases = {
            "no display named": ({}, not_set),
            "empty display names": ({"DISPLAY": "", "WAYLAND_DISPLAY": ""}, not_set),
            "X display that does not exist": (
                {"DISPLAY": ":4711"},
                (
                    "ディスプレイを開けません (DISPLAY=:4711)",
                    "the display cannot be opened (DISPLAY=:4711)",
                ),
            ),
            "Wayland socket that does not exist": (
                {"WAYLAND_DISPLAY": "brivane-no-such-socket"},
                (
                    "ディスプレイを開けません (WAYLAND_DISPLAY=brivane-no-such-socket)",
                    "the display cannot be opened (WAYLAND_DISPLAY=brivane-no-such-socket)",
                ),
            ),
        }
        for name, (display, said) in cases.items():
            with self.subTest(name):
                env = {
                    k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")
                }
                env.update(display)
                try:
                    result = subprocess.run(
                        [e2e.PROGRAM],
                        env=env,
                        stdin=subprocess.DEVNULL,
                        capture_output=True,
                        text=True,
                        errors="replace",
                        timeout=20,
                    )
                except subprocess.TimeoutExpired as expired:
                    self.fail(f"still running after 20 s; output: {expired.stderr}")
                # A negative status is a signal: an abort or a crash.
                self.assertGreater(result.returncode, 0, result.stderr)
                for text in said:
                    self.assertIn(text, result.stderr)
                self.assertNotIn("CRITICAL", result.stderr)


if __name__ == "__main__":
    e2e.run()
