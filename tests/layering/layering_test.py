#!/usr/bin/env python3
"""Keeps the layers apart: app -> ui -> engine -> core, arrows only pointing down.

Fails when a source file includes a header of a higher layer (or of a layer it may not see),
when anything outside the engine layer includes WebKit or libsoup, when two files of one source
folder include each other (a header and its .cpp count as one file), or when a file of src/ui
includes another window's class: windows reach each other only through the shell. Each test
folder sees the layers it tests: unit tests only core, engine tests the engine and core, window
tests everything but WebKit.

    layering_test.py <project root>   checks the project
    layering_test.py --self-check     shows that each kind of wrong include is caught
"""
import pathlib
import re
import sys
import tempfile

# What each folder may include from, besides itself.
SEES = {
    "src/core": {"src/core"},
    "src/engine": {"src/engine", "src/core"},
    "src/ui": {"src/ui", "src/engine", "src/core"},
    "src/app": {"src/app", "src/ui", "src/engine", "src/core"},
    "tests/unit": {"src/core", "tests/support"},
    "tests/engine": {"src/engine", "src/core", "tests/support"},
    "tests/window": {"src/app", "src/ui", "src/engine", "src/core", "tests/support"},
    "tests/support": {"src/app", "src/ui", "src/engine", "src/core", "tests/support"},
}
# Folders whose files may include the engine's own libraries. Test helpers may still use
# libsoup as a local web server.
ENGINE_FOLDERS = {"src/engine", "tests/engine"}
# Test helpers that only engine tests include.
ENGINE_TEST_HELPERS = {"tests/support/page_script.h"}
ENGINE_HEADERS = re.compile(r"#\s*include\s*<(webkit|jsc)/")
SOURCE_ENGINE_HEADERS = re.compile(r"#\s*include\s*<(webkit|jsc|libsoup)/")
QUOTED = re.compile(r'#\s*include\s*"([^"]+)"')
# A window class of src/ui: a window built from a control table.
WINDOW_CLASS = re.compile(r"^class\s+\w+\s*(final\s*)?:\s*public\s+FormWindow\b", re.M)


def folder_of(root, path):
    relative = path.relative_to(root).as_posix()
    for folder in SEES:
        if relative.startswith(folder + "/"):
            return folder
    return None


def headers_by_name(root):
    found = {}
    for folder in SEES:
        for header in (root / folder).glob("*.h"):
            found.setdefault(header.name, set()).add(folder)
    return found


def includes_by_unit(root, folder):
    """Maps each unit of `folder` (a header and its .cpp share a stem) to the stems of the same
    folder whose headers it includes, other than its own."""
    units = {}
    for path in sorted((root / folder).glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        local = units.setdefault(path.stem, set())
        for included in QUOTED.findall(path.read_text(encoding="utf-8")):
            header = root / folder / included
            if header.suffix == ".h" and header.exists() and header.stem != path.stem:
                local.add(header.stem)
    return units


def cycle_problems(root):
    found = []
    for folder in (f for f in SEES if f.startswith("src/")):
        if not (root / folder).is_dir():
            continue
        units = includes_by_unit(root, folder)

        def reaches(start, goal):
            seen, todo = set(), [start]
            while todo:
                unit = todo.pop()
                if unit == goal:
                    return True
                if unit not in seen:
                    seen.add(unit)
                    todo.extend(units.get(unit, ()))
            return False

        for unit, included in sorted(units.items()):
            for other in sorted(included):
                if unit < other and reaches(other, unit):
                    found.append(f"{folder}: {unit} and {other} include each other, "
                                 "directly or through others")
    return found


def window_class_problems(root):
    found = []
    ui = root / "src/ui"
    if not ui.is_dir():
        return found
    windows = {h.name for h in ui.glob("*.h") if WINDOW_CLASS.search(h.read_text(encoding="utf-8"))}
    for path in sorted(ui.glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = QUOTED.search(line)
            if match and match.group(1) in windows and match.group(1) != path.stem + ".h":
                found.append(f"src/ui/{path.name}:{number}: includes a window class from "
                             f"another file; windows reach each other through the shell: {line}")
    return found


def problems(root):
    root = pathlib.Path(root)
    by_name = headers_by_name(root)
    found = []
    for name, folders in by_name.items():
        source_folders = [f for f in folders if f.startswith("src/")]
        if len(source_folders) > 1:
            found.append(f"{name} exists in {sorted(source_folders)}: names must be unique")
    for path in sorted(root.glob("src/**/*")) + sorted(root.glob("tests/**/*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = folder_of(root, path)
        if folder is None:
            continue
        relative = path.relative_to(root).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            engine_headers = SOURCE_ENGINE_HEADERS if folder.startswith("src/") else ENGINE_HEADERS
            if (engine_headers.search(line) and folder not in ENGINE_FOLDERS
                    and relative not in ENGINE_TEST_HELPERS):
                found.append(f"{relative}:{number}: only the engine layer includes WebKit: {line}")
            match = QUOTED.search(line)
            if not match:
                continue
            included = match.group(1)
            if ("tests/" + included in ENGINE_TEST_HELPERS and folder not in ENGINE_FOLDERS
                    and relative not in ENGINE_TEST_HELPERS):
                found.append(f"{relative}:{number}: only engine tests use WebKit's helpers: {line}")
            if included.startswith("support/"):
                target = {"tests/support"} if (root / "tests" / included).exists() else set()
            else:
                target = by_name.get(pathlib.PurePosixPath(included).name, set())
                if "/" in included:
                    found.append(f"{relative}:{number}: include by bare name: {line}")
            if not target:
                found.append(f"{relative}:{number}: includes a header of no layer: {line}")
            elif not target & SEES[folder]:
                found.append(f"{relative}:{number}: {folder} may not include from "
                             f"{sorted(target)}: {line}")
    return found + cycle_problems(root) + window_class_problems(root)


def self_check():
    """Builds small trees with one wrong include each and expects every one to be caught."""
    cases = {
        "core includes ui": {"src/core/a.cpp": '#include "window.h"\n'},
        "engine includes ui": {"src/engine/a.cpp": '#include "window.h"\n'},
        "ui includes WebKit": {"src/ui/b.cpp": "#include <webkit/webkit.h>\n"},
        "unit test includes engine": {"tests/unit/t.cpp": '#include "engine.h"\n'},
        "path instead of name": {"src/app/c.cpp": '#include "ui/window.h"\n'},
        "two files include each other": {
            "src/ui/strip.h": '#pragma once\n#include "window.h"\n',
            "src/ui/window.cpp": '#include "strip.h"\n',
        },
        "a cycle through a third file": {
            "src/engine/a.h": '#pragma once\n#include "b.h"\n',
            "src/engine/b.cpp": '#include "c.h"\n',
            "src/engine/c.h": '#pragma once\n#include "a.h"\n',
        },
        "a window reaches another window's class": {
            "src/ui/dialog.h": "#pragma once\nclass Dialog : public FormWindow {};\n",
            "src/ui/window.cpp": '#include "dialog.h"\n',
        },
    }
    failures = 0
    for label, files in cases.items():
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            for folder, header in (("src/ui", "window.h"), ("src/engine", "engine.h"),
                                   ("src/core", "names.h")):
                (root / folder).mkdir(parents=True, exist_ok=True)
                (root / folder / header).write_text("#pragma once\n")
            for file, text in files.items():
                (root / file).parent.mkdir(parents=True, exist_ok=True)
                (root / file).write_text(text)
            if not problems(root):
                print(f"not caught: {label}")
                failures += 1
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "src/core").mkdir(parents=True)
        (root / "src/ui").mkdir(parents=True)
        (root / "src/core/names.h").write_text("#pragma once\n")
        (root / "src/ui/w.cpp").write_text('#include "names.h"\n#include <gtkmm.h>\n')
        # A window's own files, and a file including a part that includes nothing back.
        (root / "src/ui/w.h").write_text(
            '#pragma once\n#include "keys.h"\nclass W final : public FormWindow {};\n')
        (root / "src/ui/keys.h").write_text("#pragma once\n")
        (root / "src/ui/keys.cpp").write_text('#include "keys.h"\n')
        if problems(root):
            print("a downward include, or a window's own files, were reported")
            failures += 1
    return failures == 0


def main():
    if sys.argv[1:] == ["--self-check"]:
        return 0 if self_check() else 1
    found = problems(sys.argv[1])
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
