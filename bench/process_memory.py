"""The memory of a program's whole process tree: the program and every process below it
(WebKit's web and network processes and their sandbox helpers), read from /proc."""

import os
import re


def process_tree(root):
    """`root` and every process below it, found through the parent ids in /proc/*/stat."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    tree, queue = [], [root]
    while queue:
        pid = queue.pop()
        tree.append(pid)
        queue.extend(children.get(pid, []))
    return tree


_ROLLUP = re.compile(r"^(Pss|Pss_Anon|Private_Clean|Private_Dirty):\s+(\d+) kB", re.M)


def process_kind(pid, root):
    if pid == root:
        return "ui"
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8", errors="replace") as file:
            name = file.read().strip()
    except OSError:
        return "other"
    if name.startswith("WebKitWebProces"):
        return "web"
    if name.startswith("WebKitNetworkPr"):
        return "network"
    return "other"


def rollup(pid):
    """The process's smaps_rollup figures in KiB (Pss, Pss_Anon, Private_Clean, Private_Dirty);
    empty when it is gone or has no memory of its own (a kernel thread)."""
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="utf-8") as file:
            return {name: int(kib) for name, kib in _ROLLUP.findall(file.read())}
    except OSError:
        return {}


def tree_memory(root):
    """Sums of the tree's smaps_rollup figures in KiB, also split by process kind."""
    totals = {"pss": 0, "pss_anon": 0, "unique": 0}
    unique_by_kind = {}
    web_processes = processes = 0
    for pid in process_tree(root):
        values = rollup(pid)
        if not values:
            continue  # gone since the scan, or a kernel thread
        kind = process_kind(pid, root)
        unique = values.get("Private_Clean", 0) + values.get("Private_Dirty", 0)
        totals["pss"] += values.get("Pss", 0)
        totals["pss_anon"] += values.get("Pss_Anon", 0)
        totals["unique"] += unique
        unique_by_kind[kind] = unique_by_kind.get(kind, 0) + unique
        processes += 1
        web_processes += kind == "web"
    totals.update(
        {f"unique_{kind}": kib for kind, kib in unique_by_kind.items()},
        processes=processes,
        web_processes=web_processes,
    )
    return totals
