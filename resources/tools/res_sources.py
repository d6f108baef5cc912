"""Reading the sources of the language resource archive and the names they give.

Shared by build_archive.py (which packs the archive) and make_res_ids.py (which
writes the header of resource, command and control numbers), so both read one
grammar:

  strings/*.txt  "<number> <text>" or "<number> [<name>] <text>"; '#' comment lines
  xrc/*.xrc      objects whose name attribute is a number; an object may carry
                 symbol="<name>"
  ids/*.txt      "<number> <name> <description>" for numbers that only the code uses;
                 '#' comment lines

A name is a C++ identifier of the form k<Prefix><Rest>: kDlg (dialogs and pages),
kMenu (menus), kCtl (controls), kCm (commands), kMsg (messages posted as commands),
kHelp (help topics), kRes (strings), kCursor, kBmp and kIcon (pictures).
"""
import re
import xml.etree.ElementTree as ET

NAME = r"k[A-Z][A-Za-z0-9]*"
STRING_LINE = re.compile(r"^\s*(-?\d+)(?:[ \t]\[(" + NAME + r")\])?(?:[ \t](.*))?$")
IDS_LINE = re.compile(r"^\s*(\d+)[ \t]+(\S+)(?:[ \t]+(.*?))?\s*$")
NAME_RE = re.compile("^" + NAME + "$")
PREFIXES = ("kDlg", "kMenu", "kCtl", "kCm", "kMsg", "kHelp", "kRes", "kCursor", "kBmp", "kIcon")


class Problem(Exception):
    """A fault of a source file (the message names file and line)."""


class Definition:
    """One named number as a source defines it."""

    def __init__(self, number, name, where, kind, about):
        self.number = number
        self.name = name
        self.where = where  # "file:line"
        self.kind = kind  # "string", "xrc", "id"
        self.about = about  # text, class or description for the header's comment


def _content_lines(path):
    with open(path, encoding="utf-8") as fh:
        for n, raw in enumerate(fh, 1):
            line = raw.rstrip("\r\n")
            if line.strip() and not line.lstrip().startswith("#"):
                yield n, line


def read_string_file(path):
    """[(number, name or None, text, line)] of a string file; Problem on a bad line."""
    out = []
    for n, line in _content_lines(path):
        m = STRING_LINE.match(line)
        if not m:
            raise Problem("%s:%d: line does not start with a number" % (path, n))
        out.append((int(m.group(1)), m.group(2), m.group(3) or "", n))
    return out


def read_ids_file(path):
    """[(number, name, description, line)] of an ids file; Problem on a bad line."""
    out = []
    for n, line in _content_lines(path):
        m = IDS_LINE.match(line)
        if not m:
            raise Problem("%s:%d: expected '<number> <name> <description>'" % (path, n))
        out.append((int(m.group(1)), m.group(2), m.group(3) or "", n))
    return out


def parse_xrc(path):
    """The root element of an XRC file; Problem when it is not well formed."""
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as e:
        raise Problem("%s: %s" % (path, e))


def _local(tag):
    return tag.split("}", 1)[1] if tag.startswith("{") else tag


def _label(obj):
    for child in obj:
        if _local(child.tag) in ("title", "label"):
            text = (child.text or "").split("\t")[0].replace("&&", "\0").replace("&", "")
            return text.replace("\0", "&").strip()
    return ""


def xrc_objects(path):
    """[(number or None, symbol or None, class, label, line, top)] of every object of an
    XRC file that has a name or a symbol; `top` tells a top-level object."""
    out = []
    lines = _symbol_lines(path)

    def walk(node, depth):
        for obj in node:
            if _local(obj.tag) != "object":
                continue
            name = obj.get("name")
            symbol = obj.get("symbol")
            if name is not None or symbol is not None:
                number = int(name) if name is not None and re.match(r"^-?\d+$", name) else None
                line = lines.get((name, symbol), 0)
                out.append((number, symbol, obj.get("class") or "", _label(obj), line,
                            depth == 0))
            walk(obj, depth + 1)

    walk(parse_xrc(path), 0)
    return out


def _symbol_lines(path):
    """Line numbers of the objects by (name, symbol), for messages (the first wins)."""
    found = {}
    obj = re.compile(r"<object\b[^>]*>")
    with open(path, encoding="utf-8") as fh:
        for n, raw in enumerate(fh, 1):
            for m in obj.finditer(raw):
                tag = m.group(0)
                name = re.search(r'\bname="([^"]*)"', tag)
                symbol = re.search(r'\bsymbol="([^"]*)"', tag)
                key = (name.group(1) if name else None, symbol.group(1) if symbol else None)
                found.setdefault(key, n)
    return found
