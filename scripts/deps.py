#!/usr/bin/env python3
"""The folder graph of src/, read from the #include lines, checked against the layers.

Prints each folder's layer and the folders it includes (with the number of include lines), optionally writes
the graph as DOT, and fails when a folder includes one of its own layer or above, when a folder has no layer,
or when folders include each other in a circle. The window folders, one library in the build, keep an order of
their own (WINDOW_ORDER); an include against it, or a circle among them, is a warning unless --strict.

    scripts/deps.py [--src DIR] [--dot FILE] [--strict] [--self-test]

The layers here are the ones the build gives each library (CMakeLists.txt); change both together.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# Lowest first. A folder may include its own folder and folders of lower layers only; window folders may also
# include each other (they are one library), but not in circles once --strict.
LAYERS = [
    ("runtime", ["runtime"]),
    ("imaging", ["imaging"]),
    ("platform", ["platform"]),
    ("core", ["core"]),
    ("windows", ["mainwindow", "view", "thumbindex", "imagelist", "operations", "associations"]),
    ("app", ["app"]),
]
# Layers side by side: neither may include the other.
SIBLINGS = {frozenset({"imaging", "platform"})}
WINDOWS = "windows"
# The window folders, lowest first: the main window's parts, then the windows that use the main window, then
# the main window, which holds them all. Folders of one entry stand side by side.
WINDOW_ORDER = [["associations", "view"], ["operations"], ["imagelist"], ["thumbindex"], ["mainwindow"]]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"', re.M)
# "../x/y.h" would reach past the layers' include roots; includes name the folder from src/ instead.
UPWARD = re.compile(r'^\s*#\s*include\s*"\.\./', re.M)


def rank_of():
    ranks, layer = {}, {}
    r = 0
    for i, (name, folders) in enumerate(LAYERS):
        if i > 0 and frozenset({LAYERS[i - 1][0], name}) not in SIBLINGS:
            r += 1
        for f in folders:
            ranks[f] = r
            layer[f] = name
    return ranks, layer


def read_graph(src):
    edges = defaultdict(lambda: defaultdict(int))
    where = defaultdict(list)  # (from, to) -> files
    upward = []
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                if UPWARD.search(text):
                    upward.append(os.path.relpath(path, src))
                for target in INCLUDE.findall(text):
                    if target == folder or target.startswith(".") or not os.path.isdir(os.path.join(src, target)):
                        continue
                    edges[folder][target] += 1
                    where[(folder, target)].append(os.path.relpath(path, src))
    return folders, edges, where, upward


def circles(folders, edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in folders:
        if v not in index:
            visit(v)
    return out


def self_test():
    """The checker on small trees: each case is a set of files and whether the check passes (plain, strict)."""
    import subprocess
    import tempfile

    cases = [
        ("downward includes only", {"core/A.cpp": "runtime/B.h", "runtime/B.h": "", "app/main.cpp": "core/A.h"},
         (0, 0)),
        ("runtime includes core", {"runtime/B.cpp": "core/A.h", "core/A.h": ""}, (1, 1)),
        ("imaging beside platform", {"imaging/A.cpp": "platform/B.h", "platform/B.h": ""}, (1, 1)),
        ("platform includes imaging", {"platform/B.cpp": "imaging/A.h", "imaging/A.h": ""}, (1, 1)),
        ("core includes a window", {"core/A.cpp": "mainwindow/F.h", "mainwindow/F.h": ""}, (1, 1)),
        ("windows in a circle", {"view/V.cpp": "mainwindow/F.h", "mainwindow/F.cpp": "view/V.h"}, (0, 1)),
        ("a part uses the main window", {"view/V.cpp": "mainwindow/F.h", "mainwindow/F.h": ""}, (0, 1)),
        ("the main window uses a part", {"mainwindow/F.cpp": "view/V.h", "view/V.h": ""}, (0, 0)),
        ("include through ../", {"runtime/B.cpp": "../core/A.h", "core/A.h": ""}, (1, 1)),
        ("folder without a layer", {"extra/X.cpp": "runtime/B.h", "runtime/B.h": ""}, (1, 1)),
    ]
    failed = 0
    for name, files, want in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, include in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(f'#include "{include}"\n' if include else "#pragma once\n")
            got = tuple(
                subprocess.run([sys.executable, os.path.abspath(__file__), "--src", root] + extra,
                               stdout=subprocess.DEVNULL).returncode
                for extra in ([], ["--strict"]))
        if got != want:
            failed += 1
            print(f"self-test {name}: exit codes {got}, expected {want}")
    print(f"self-test: {len(cases) - failed} of {len(cases)} cases as expected")
    return 1 if failed else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", default=os.path.join(here, "..", "src"))
    ap.add_argument("--dot", help="also write the graph to this DOT file")
    ap.add_argument("--strict", action="store_true", help="circles between window folders fail too")
    ap.add_argument("--self-test", action="store_true", help="check the checker on small trees")
    args = ap.parse_args()
    if args.self_test:
        return self_test()

    ranks, layer = rank_of()
    window_rank = {f: i for i, entry in enumerate(WINDOW_ORDER) for f in entry}
    folders, edges, where, upward = read_graph(args.src)
    errors, warnings = [], []
    for path in upward:
        errors.append(f"{path} includes through \"../\": name the folder from src/")

    for f in folders:
        if f not in ranks:
            errors.append(f"folder {f}/ has no layer (add it to LAYERS here and to CMakeLists.txt)")
        elif layer[f] == WINDOWS and f not in window_rank:
            errors.append(f"window folder {f}/ has no place in WINDOW_ORDER")
    for a in folders:
        for b in sorted(edges.get(a, {})):
            if a not in ranks or b not in ranks:
                continue
            if layer[a] == WINDOWS and layer[b] == WINDOWS:
                if window_rank.get(b, 0) >= window_rank.get(a, 0):
                    files = ", ".join(where[(a, b)][:3])
                    (errors if args.strict else warnings).append(
                        f"{a}/ includes {b}/, which is not below it among the windows: {files}")
                continue
            if ranks[b] >= ranks[a]:
                files = ", ".join(where[(a, b)][:3])
                errors.append(f"{a}/ ({layer[a]}) includes {b}/ ({layer[b]}), which is not below it: {files}")
    for comp in circles(folders, edges):
        text = "circle: " + " <-> ".join(comp)
        if all(layer.get(f) == WINDOWS for f in comp) and not args.strict:
            warnings.append(text)
        else:
            errors.append(text)

    by_rank = defaultdict(list)
    for f in folders:
        by_rank[ranks.get(f, -1)].append(f)
    print("Layers, lowest first (a folder includes only its own and lower layers):")
    for r in sorted(by_rank):
        names = sorted({layer.get(f, "?") for f in by_rank[r]})
        members = by_rank[r]
        if names == [WINDOWS]:
            members = [" | ".join(e) for e in WINDOW_ORDER] + sorted(set(members) - set(window_rank))
            print(f"  {WINDOWS}: " + " < ".join(members))
        else:
            print(f"  {' | '.join(names)}: {' '.join(members)}")
    print("Includes between folders (lines):")
    for a in folders:
        targets = edges.get(a, {})
        if targets:
            print(f"  {a} -> " + ", ".join(f"{b} ({n})" for b, n in sorted(targets.items())))

    if args.dot:
        with open(args.dot, "w", encoding="utf-8") as out:
            out.write("digraph folders {\n  rankdir=BT;\n  node [shape=box];\n")
            for r in sorted(by_rank):
                out.write("  { rank=same; " + " ".join(f'"{f}";' for f in by_rank[r]) + " }\n")
            for a in folders:
                for b, n in sorted(edges.get(a, {}).items()):
                    both = a in ranks and b in ranks and layer[a] == WINDOWS and layer[b] == WINDOWS
                    bad = (window_rank.get(b, 0) >= window_rank.get(a, 0)) if both else (
                        a in ranks and b in ranks and ranks[b] >= ranks[a])
                    style = ' color=red' if bad else ''
                    out.write(f'  "{a}" -> "{b}" [label="{n}"{style}];\n')
            out.write("}\n")

    for w in warnings:
        print("warning: " + w)
    for e in errors:
        print("error: " + e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
