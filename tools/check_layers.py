#!/usr/bin/env python3
"""Lists the includes under src/ that go up a layer, and the folder pairs that include each other.

The layers, lowest first: core (its own files), core/text, core/connection, core/protocol, core/pages,
core/controller_pages, core/shell; then cli and gui beside each other, gui/common (the widgets and
helpers every window part uses) under gui's other folders, those in the same order as core's, and
gui/main.cpp on top. Exit code 1 when anything is listed.
"""
import os
import re
import sys

ORDER = ["core", "core/text", "core/connection", "core/protocol", "core/pages", "core/controller_pages",
         "core/shell", "cli", "gui/common", "gui/connection", "gui/protocol", "gui/pages", "gui/controller_pages",
         "gui/shell", "gui"]
RANK = {folder: rank for rank, folder in enumerate(ORDER)}
RANK["cli"] = RANK["gui/common"]


def program(folder):
    """cli or gui for their folders: the two programs know nothing of each other."""
    top = folder.split("/")[0]
    return top if top in ("cli", "gui") else None
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def main(root):
    src = os.path.join(root, "src")
    edges = {}
    findings = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.relpath(os.path.join(folder, name), src)
            here = os.path.dirname(path)
            with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
                for line in f:
                    match = INCLUDE.match(line)
                    there = os.path.dirname(match.group(1)) if match else None
                    if there not in RANK or there == here:
                        continue
                    edges.setdefault((here, there), []).append(f"{path} -> {match.group(1)}")
                    crossing = program(here) and program(there) and program(here) != program(there)
                    if RANK[there] > RANK[here] or crossing:
                        findings.append(f"up: {path} -> {match.group(1)}")
    for (here, there), lines in sorted(edges.items()):
        if RANK[here] < RANK[there] and (there, here) in edges:
            findings.append(f"loop: {here} <-> {there}: {lines[0]}; {edges[(there, here)][0]}")
    print("\n".join(findings) if findings else "layers: no include goes up, no folders include each other")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
