#!/usr/bin/env python3
"""Checks the layer table of the README against the sources and build files.

Fails when a source includes a header of a higher layer, when code below the
toolkit layer includes a toolkit header, when a quoted include names neither a
file under src/ nor a header the build generates, when a library links a library of a
higher layer, when libraries link each other in a circle, when folders include
each other in a circle (at the top level below src/ and at the level below
that), when a folder has no row in ARCHITECTURE.md, and when a folder below
tests/ has no source folder of the same path (tests/support and
tests/architecture and fixture folders excepted; tests/tools and
tests/resources mirror tools/ and resources/).

usage: check_layers.py SOURCE_DIR [--expect FILE]
  --expect FILE: succeed exactly when the problems found are the lines of FILE
                 (the checker's own test over a tree with known faults)
"""

import os
import re
import sys

TOOLKIT_LAYER = 6  # the first layer that may see wxWidgets

# Headers the build generates into its own tree, by the first folder of their
# include path, with their layer: res/res_ids.h, the resource, command and control
# numbers made from resources/ (resources/tools/make_res_ids.py), is plain
# constants of layer 1 that every layer may include.
GENERATED = {"res": 1}


def read_layers(readme):
    """[(folder, layer)] from the README's layer table, longest folder first."""
    rows = []
    in_table = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("### Layers"):
            in_table = True
            continue
        if in_table and line.startswith("#"):
            break
        m = re.match(r"\|\s*(\d+)\s*\|([^|]*)\|", line)
        if in_table and m:
            for folder in m.group(2).split(","):
                rows.append((folder.strip().rstrip("/"), int(m.group(1))))
    if not rows:
        sys.exit("no layer table found in " + readme)
    return sorted(rows, key=lambda r: -len(r[0]))


def layer_of(path, layers):
    for folder, layer in layers:
        if path == folder or path.startswith(folder + "/"):
            return layer
    return None


def sources(root):
    for dirpath, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")) or name == "CMakeLists.txt":
                yield os.path.relpath(os.path.join(dirpath, name), root)


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def check_includes(root, layers, problems):
    for path in sources(root):
        if path.endswith("CMakeLists.txt"):
            continue
        own = layer_of(path, layers)
        if own is None:
            problems.append(f"{path}: folder has no layer in the README's table")
            continue
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        for kind, header in INCLUDE.findall(text):
            if header.startswith("wx/") and own < TOOLKIT_LAYER:
                problems.append(f"{path} (layer {own}) includes the toolkit header <{header}>")
            if kind != '"':
                continue
            generated = header.split("/")[0] if "/" in header else None
            if generated in GENERATED:
                target = GENERATED[generated]
            elif not os.path.exists(os.path.join(root, "src", header)):
                problems.append(f"{path} includes {header}, which is neither under src/ nor "
                                f"a generated header ({', '.join(g + '/' for g in GENERATED)})")
                continue
            else:
                target = layer_of("src/" + header, layers)
            if target is not None and target > own:
                problems.append(f"{path} (layer {own}) includes {header} (layer {target})")


def folder_of(path, depth):
    """The folder of a src-relative path at a depth: 1 is src/X, 2 is src/X/Y."""
    parts = path.split("/")[:-1]
    return "/".join(parts[:depth + 1]) if len(parts) > depth else None


def find_circle(graph, members):
    """One circle through the smallest member of a strongly connected component."""
    start = min(members)
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, ())):
            if nxt == start:
                return paths[node] + [start]
            if nxt in members and nxt not in paths:
                paths[nxt] = paths[node] + [nxt]
                queue.append(nxt)
    return sorted(members)


def components(graph):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def strong(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                strong(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = set()
            while True:
                w = stack.pop()
                on.discard(w)
                comp.add(w)
                if w == v:
                    break
            if len(comp) > 1:
                found.append(comp)

    for v in sorted(graph):
        if v not in index:
            strong(v)
    return found


def check_folder_circles(root, problems):
    for depth in (1, 2):
        graph = {}
        for path in sources(root):
            if path.endswith("CMakeLists.txt"):
                continue
            own = folder_of(path, depth)
            if own is None:
                continue
            text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
            for kind, header in INCLUDE.findall(text):
                if kind != '"' or not os.path.exists(os.path.join(root, "src", header)):
                    continue
                target = folder_of("src/" + header, depth)
                if target is not None and target != own:
                    graph.setdefault(own, set()).add(target)
        for comp in sorted(components(graph), key=min):
            problems.append("folders include each other in a circle: " +
                            " -> ".join(find_circle(graph, comp)))


def read_architecture_rows(path):
    """Folders named in the first column of the tables of ARCHITECTURE.md."""
    rows = set()
    if not os.path.exists(path):
        return rows
    for line in open(path, encoding="utf-8"):
        m = re.match(r"\|\s*`?(src/[^|`]+?)/?`?\s*\|", line)
        if m:
            rows.add(m.group(1).strip())
    return rows


def check_architecture_rows(root, problems):
    rows = read_architecture_rows(os.path.join(root, "ARCHITECTURE.md"))
    folders = set()
    for path in sources(root):
        if not path.endswith(("CMakeLists.txt", ".h", ".cpp")):
            continue
        folder = os.path.dirname(path)
        if folder.count("/") >= 1:
            folders.add(folder)
    for folder in sorted(folders):
        if folder.count("/") == 1 and any(f.startswith(folder + "/") for f in folders) \
                and not any(n.endswith((".h", ".cpp"))
                            for n in os.listdir(os.path.join(root, folder))):
            continue  # a top folder that only gathers its sub-folders
        if folder not in rows:
            problems.append(f"{folder}: folder has no row in ARCHITECTURE.md")


TEST_FOLDERS_APART = ("support", "architecture")  # shared test code, the checker's own test
OUTSIDE_SRC = ("tools", "resources")  # tested folders beside src/


def check_test_folders(root, problems):
    """Every folder below tests/ tests the source folder of its path (tests/tools: tools/,
    tests/resources: resources/); a folder named fixture holds a test's data."""
    tests = os.path.join(root, "tests")
    for dirpath, dirs, _ in os.walk(tests):
        rel = os.path.relpath(dirpath, tests).replace(os.sep, "/")
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "__")) and d != "fixture" and
                         not (rel == "." and d in TEST_FOLDERS_APART))
        if rel == ".":
            continue
        source = rel if rel.split("/")[0] in OUTSIDE_SRC else "src/" + rel
        if not os.path.isdir(os.path.join(root, source)):
            problems.append(f"tests/{rel}: test folder has no source folder {source}")


def read_libraries(root, layers):
    """{target: (layer, folder, [linked targets])} of the libraries under src/."""
    libs = {}
    links = {}
    for path in sources(root):
        if not path.endswith("CMakeLists.txt"):
            continue
        text = re.sub(r"#[^\n]*", "", open(os.path.join(root, path), encoding="utf-8").read())
        folder = os.path.dirname(path)
        for name in re.findall(r"add_(?:library|executable)\(\s*([\w-]+)", text):
            libs[name] = (layer_of(path, layers), folder)
        for name, args in re.findall(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)", text):
            links.setdefault(name, []).extend(
                w for w in args.split() if w not in ("PUBLIC", "PRIVATE", "INTERFACE"))
    return libs, links


def check_links(root, layers, problems):
    libs, links = read_libraries(root, layers)
    for name, targets in links.items():
        if name not in libs:
            continue
        own, folder = libs[name]
        for t in targets:
            if t in libs and libs[t][0] is not None and own is not None and libs[t][0] > own:
                problems.append(f"{name} ({folder}, layer {own}) links {t} "
                                f"({libs[t][1]}, layer {libs[t][0]})")
            if t == "zel_wx" and own is not None and own < TOOLKIT_LAYER:
                problems.append(f"{name} ({folder}, layer {own}) links the toolkit")
    # circles: depth-first search over the project's own libraries
    graph = {n: [t for t in links.get(n, []) if t in libs] for n in libs}
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in graph[node]:
            if state.get(nxt) == 1:
                cycle = trail[trail.index(nxt):] + [nxt] if nxt in trail else [node, nxt]
                problems.append("libraries link in a circle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2

    for n in sorted(graph):
        if n not in state:
            visit(n, [n])


def main():
    args = sys.argv[1:]
    expected = None
    if "--expect" in args:
        i = args.index("--expect")
        expected = [l.rstrip("\n") for l in open(args[i + 1], encoding="utf-8") if l.strip()]
        del args[i:i + 2]
    root = args[0] if args else "."
    layers = read_layers(os.path.join(root, "README.md"))
    problems = []
    check_includes(root, layers, problems)
    check_links(root, layers, problems)
    check_folder_circles(root, problems)
    check_architecture_rows(root, problems)
    check_test_folders(root, problems)
    for p in problems:
        print(p)
    if expected is not None:
        missing = [e for e in expected if e not in problems]
        extra = [p for p in problems if p not in expected]
        for e in missing:
            print("not found: " + e)
        for p in extra:
            print("not expected: " + p)
        return 1 if missing or extra else 0
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
