#!/usr/bin/env python3
"""No display: the program says so and ends cleanly instead of crashing."""

import os
import subprocess
import unittest

import brivane_e2e as e2e


class NoDisplayTest(unittest.TestCase):
    def test_ends_with_a_message_when_no_display_can_be_opened(self):
        cases = {
            "no display named": {},
            "X display that does not exist": {"DISPLAY": ":4711"},
            "Wayland socket that does not exist": {"WAYLAND_DISPLAY": "brivane-no-such-socket"},
        }
        for name, display in cases.items():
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
                self.assertIn("display", result.stderr.lower())
                self.assertNotIn("CRITICAL", result.stderr)


if __name__ == "__main__":
    e2e.run()
