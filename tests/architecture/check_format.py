#!/usr/bin/env python3
"""Checks that every tracked C++ source is laid out as .clang-format says.

usage: check_format.py SOURCE_DIR [CLANG_FORMAT]
Lists each file whose layout differs and fails; a tree that is not a git
checkout is walked instead (src, tests, bench).
"""

import concurrent.futures
import os
import subprocess
import sys

FOLDERS = ("src", "tests", "bench")


def tracked_sources(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--", *FOLDERS],
                             capture_output=True, text=True, check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        out = []
        for folder in FOLDERS:
            for dirpath, _, files in os.walk(os.path.join(root, folder)):
                out += [os.path.relpath(os.path.join(dirpath, f), root) for f in files]
    return sorted(p for p in out if p.endswith((".h", ".cpp"))
                  and os.path.isfile(os.path.join(root, p)))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    tool = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
    files = tracked_sources(root)

    def differs(path):
        full = os.path.join(root, path)
        formatted = subprocess.run([tool, "--style=file", full], capture_output=True,
                                   check=True).stdout
        return formatted != open(full, "rb").read()

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        off = [p for p, bad in zip(files, pool.map(differs, files)) if bad]
    for path in off:
        print(f"{path}: not laid out as .clang-format says (clang-format -i {path})")
    if off:
        print(f"{len(off)} of {len(files)} files off clang-format")
        return 1
    print(f"{len(files)} files laid out as .clang-format says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
