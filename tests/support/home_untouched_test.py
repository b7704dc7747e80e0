#!/usr/bin/env python3
"""Runs test programs by hand, as a developer would from a desktop session, and fails when
anything in the user's home or beside it changed.

    home_untouched_test.py PROGRAM[:GTEST_FILTER] ...

Each program runs with HOME and every XDG folder pointing into a real-looking home (a home page
file, user-dirs.dirs, a Downloads folder with a file in it, the browser's own data, nested
folders) and with what a desktop session has set: a proxy, a session bus and a Wayland display
(all three dead ends here). Nothing else is prepared for it: no wrapper gives it a home of its
own. Afterwards every entry of the folder that holds that home must be as it was: the same
names, kinds, bytes, modes, owners and times. The program must also pass and leave nothing
behind in TMPDIR. Window and engine programs need a display (run this under with-xvfb.sh).
"""

import hashlib
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

TIMEOUT = 240  # seconds for one program
# Long ago, so that a change made within the same second as the set-up still shows.
OLD_TIME_NS = 1_577_836_800 * 1_000_000_000

# The home's contents: path relative to the home, and bytes (None for a folder).
HOME = {
    ".bashrc": b"# the user's own\n",
    ".config": None,
    ".config/brivane-web": None,
    ".config/brivane-web/Home.txt": "http://www.example.jp/ホーム\r\n".encode("cp932"),
    ".config/user-dirs.dirs": b'XDG_DOWNLOAD_DIR="$HOME/Downloads"\nXDG_DESKTOP_DIR="$HOME"\n',
    ".config/gtk-4.0": None,
    ".config/gtk-4.0/settings.ini": b"[Settings]\ngtk-theme-name=Adwaita\n",
    ".local": None,
    ".local/share": None,
    ".local/share/brivane-web": None,
    ".local/share/brivane-web/cookies.sqlite": b"the user's cookies",
    ".local/share/recently-used.xbel": b"<xbel/>\n",
    ".local/state": None,
    ".cache": None,
    ".cache/brivane-web": None,
    ".cache/brivane-web/blob": b"cached",
    "Downloads": None,
    "Downloads/report.pdf": b"%PDF-1.4 the user's report",
    "Documents": None,
    "Documents/letters": None,
    "Documents/letters/2024": None,
    "Documents/letters/2024/letter.txt": b"Dear ...\n",
    "保存先": None,
    "保存先/file.txt": b"kept",
}
# Beside the home, in the folder that holds it: another user's home and the session's runtime
# folder.
BESIDE = {
    "neighbour": None,
    "neighbour/notes.txt": b"someone else's",
    "runtime": None,
}


def make_tree(root, entries):
    for relative, content in entries.items():
        path = os.path.join(root, relative)
        if content is None:
            os.mkdir(path, 0o700)
        else:
            with open(path, "wb") as file:
                file.write(content)
            os.chmod(path, 0o600)


def age(root):
    """Sets every time in the tree to OLD_TIME_NS, folders after what they hold."""
    for folder, _, files in os.walk(root, topdown=False):
        for name in files:
            os.utime(os.path.join(folder, name), ns=(OLD_TIME_NS, OLD_TIME_NS))
        os.utime(folder, ns=(OLD_TIME_NS, OLD_TIME_NS))


def describe(path):
    info = os.lstat(path)
    what = {
        "kind": stat.S_IFMT(info.st_mode),
        "mode": oct(stat.S_IMODE(info.st_mode)),
        "owner": (info.st_uid, info.st_gid),
        "modified": info.st_mtime_ns,
        "changed": info.st_ctime_ns,
        "links": info.st_nlink,
    }
    if stat.S_ISREG(info.st_mode):
        with open(path, "rb") as file:
            what["bytes"] = hashlib.sha256(file.read()).hexdigest()
    elif stat.S_ISLNK(info.st_mode):
        what["target"] = os.readlink(path)
    return what


def snapshot(root):
    """Every entry below `root` and `root` itself, without following links."""
    found = {".": describe(root)}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = describe(path)
    return found


def differences(before, after):
    lines = []
    for name in sorted(before.keys() - after.keys()):
        lines.append(f"  removed: {name}")
    for name in sorted(after.keys() - before.keys()):
        lines.append(f"  added: {name}")
    for name in sorted(before.keys() & after.keys()):
        changed = [
            f"{key} {before[name].get(key)} -> {after[name].get(key)}"
            for key in sorted(before[name].keys() | after[name].keys())
            if before[name].get(key) != after[name].get(key)
        ]
        if changed:
            lines.append(f"  changed: {name}: {', '.join(changed)}")
    return lines


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def session_environment(outer, home, tmp):
    """The environment of a developer's shell on a desktop, with `outer` as the home."""
    env = {
        name: value
        for name, value in os.environ.items()
        if not name.startswith(("XDG_", "BRIVANE_", "GTEST_", "TEST_"))
    }
    proxy = f"http://127.0.0.1:{closed_port()}"
    env.update(
        HOME=home,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_STATE_HOME=os.path.join(home, ".local", "state"),
        XDG_RUNTIME_DIR=os.path.join(outer, "runtime"),
        TMPDIR=tmp,
        http_proxy=proxy,
        https_proxy=proxy,
        HTTP_PROXY=proxy,
        HTTPS_PROXY=proxy,
        no_proxy="",
        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(outer, "runtime", "bus"),
        WAYLAND_DISPLAY="wayland-0",
    )
    return env


def run(program, env):
    """Runs one program; returns a list of what went wrong, empty when nothing did."""
    path, _, test_filter = program.partition(":")
    argv = [os.path.abspath(path)] + ([f"--gtest_filter={test_filter}"] if test_filter else [])
    try:
        result = subprocess.run(
            argv,
            env=env,
            cwd=env["HOME"],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            errors="replace",
            timeout=TIMEOUT,
        )
    except subprocess.TimeoutExpired:
        return [f"  did not end within {TIMEOUT} s"]
    if result.returncode != 0:
        output = (result.stdout + result.stderr)[-4000:]
        return [f"  failed with status {result.returncode}:\n{output}"]
    return []


def poll(condition, timeout):
    """Whether `condition` came true within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.1)
    return True


def make_writable(root):
    for folder, _, _ in os.walk(root):
        os.chmod(folder, stat.S_IMODE(os.lstat(folder).st_mode) | stat.S_IRWXU)


def main():
    programs = sys.argv[1:]
    if not programs:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM[:GTEST_FILTER] ...")
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run through tests/support/with-xvfb.sh")
    outer = tempfile.mkdtemp(prefix="home-untouched.")
    # Open to all, as /tmp is.
    tmp = tempfile.mkdtemp(prefix="home-untouched-tmp.")
    os.chmod(tmp, 0o1777)
    home = os.path.join(outer, "home")
    failures = []
    try:
        os.mkdir(home, 0o700)
        make_tree(home, HOME)
        make_tree(outer, BESIDE)
        age(outer)
        env = session_environment(outer, home, tmp)
        for program in programs:
            before = snapshot(outer)
            wrong = run(program, env)
            wrong += differences(before, snapshot(outer))
            # The engine's processes may write a moment after the program ends; its own
            # folder must be gone once they have.
            if not poll(lambda: not os.listdir(tmp), 15):
                wrong += [f"  left in TMPDIR: {name}" for name in sorted(os.listdir(tmp))]
            name = os.path.basename(program)
            if wrong:
                failures.append(f"{name}:\n" + "\n".join(wrong))
            print(f"{name}: {'FAILED' if wrong else 'ok'}", flush=True)
            # The next program starts from the state this one left.
            make_writable(tmp)
            shutil.rmtree(tmp, ignore_errors=True)
            os.mkdir(tmp)
            os.chmod(tmp, 0o1777)
    finally:
        for folder in (outer, tmp):
            make_writable(folder)
            shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
