#!/usr/bin/env python3
"""Builds a language resource archive (*.xrs, a zip) from the resource sources.

  build_archive.py OUT --strings a.txt b.txt --xrc a.xrc --bitmaps x.xpm y.png

String files: one "<number> <text>" per line, '#' comment lines, C escapes; a
line may name its number ("<number> [<name>] <text>", see res_sources.py), and
the name stays out of the archive. A number defined twice (in one file or across
files) stops the build, as does a line that does not start with a number or an
XRC file that is not well formed or names an object twice.
"""
import argparse
import os
import sys
import zipfile

import res_sources


def fail(msg):
    sys.stderr.write("build_archive: " + msg + "\n")
    sys.exit(1)


def read_strings(files):
    seen = {}
    out = []
    for f in sorted(files):
        try:
            lines = res_sources.read_string_file(f)
        except res_sources.Problem as e:
            fail(str(e))
        for num, _name, text, n in lines:
            if num in seen:
                fail("%s:%d: string %d already defined at %s" % (f, n, num, seen[num]))
            seen[num] = "%s:%d" % (f, n)
            out.append("%d %s" % (num, text))
    return "\n".join(out) + "\n"


def check_xrc(files):
    names = {}
    for f in sorted(files):
        try:
            root = res_sources.parse_xrc(f)
        except res_sources.Problem as e:
            fail(str(e))
        for obj in root:
            name = obj.get("name")
            if name is None:
                continue
            if name in names:
                fail("%s: object %s already defined in %s" % (f, name, names[name]))
            names[name] = f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--strings", nargs="*", default=[])
    ap.add_argument("--xrc", nargs="*", default=[])
    ap.add_argument("--bitmaps", nargs="*", default=[])
    a = ap.parse_args()
    table = read_strings(a.strings)
    check_xrc(a.xrc)
    tmp = a.out + ".tmp"
    fixed = (2020, 1, 1, 0, 0, 0)  # fixed dates keep the archive byte for byte reproducible
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("strings.txt", fixed), table, zipfile.ZIP_DEFLATED)
        for f in sorted(a.xrc):
            with open(f, "rb") as fh:
                z.writestr(zipfile.ZipInfo(os.path.basename(f), fixed), fh.read(), zipfile.ZIP_DEFLATED)
        for f in sorted(a.bitmaps):
            with open(f, "rb") as fh:
                z.writestr(zipfile.ZipInfo("bitmaps/" + os.path.basename(f), fixed), fh.read(),
                           zipfile.ZIP_DEFLATED)
    os.replace(tmp, a.out)


if __name__ == "__main__":
    main()
