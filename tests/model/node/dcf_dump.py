#!/usr/bin/env python3
"""Reads a device configuration file with Python's configparser, independently of
the program, and prints every object and sub-object of its three object lists in
the form the node test prints them, one line each, in key order.

Usage: dcf_dump.py FILE...
With several files, each file's lines follow a line "== FILE".
"""
import configparser
import re
import sys

ACCESS = {"rw": 0, "wo": 1, "ro": 2, "const": 3, "rwr": 4, "rww": 5}
LISTS = ("MandatoryObjects", "OptionalObjects", "ManufacturerObjects")
INT_RE = re.compile(r"\s*([+-]?)(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)")
STRING_TYPES = (9, 10, 11, 15)


def read_int(text, default):
    """An integer read like C's %i from the start of the text, as 32 bits."""
    if text is None:
        return default
    m = INT_RE.match(text)
    if not m:
        return default
    digits = m.group(2)
    if digits[:2] in ("0x", "0X"):
        value = int(digits[2:], 16)
    elif len(digits) > 1 and digits[0] == "0":
        value = int(digits[1:], 8)
    else:
        value = int(digits, 10)
    if value >= 1 << 64:
        return default
    if m.group(1) == "-":
        value = -value
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def read_bool(text, default):
    if text is not None and text != "":
        if text[0] in "JjYyTt":
            return True
        if text[0] in "NnFf":
            return False
    return read_int(text, 1 if default else 0) != 0


def load(path):
    raw = open(path, "rb").read()
    if raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
        text, enc = raw.decode("utf-16"), "utf-8"
    else:
        if raw[:3] == b"\xef\xbb\xbf":
            raw = raw[3:]
        text, enc = raw.decode("latin-1"), "latin-1"
    # Blanks before a key are not a continuation in device files.
    text = "\n".join(line.lstrip(" \t") for line in text.splitlines())
    parser = configparser.ConfigParser(
        interpolation=None, strict=False, allow_no_value=True, comment_prefixes=(";",),
        delimiters=("=",))
    parser.optionxform = str.lower
    parser.read_string(text)
    sections = {}
    for name in parser.sections():
        sections.setdefault(name.strip().lower(), parser[name])
    return sections, enc


def get(section, key):
    if section is None:
        return None
    value = section.get(key.lower())
    return None if value is None else value.strip()


def text(section, key):
    value = get(section, key)
    return "" if value is None else value


def access_of(section, current):
    value = text(section, "AccessType")[:98]
    if value == "" or get(section, "AccessType") is None:
        return current
    for name, number in ACCESS.items():
        if value.lower() == name:
            return number
    return read_int(value, current)


def value_keys(section):
    ot = read_int(get(section, "ObjectType"), 7) & 0xFFFFFFFF
    dt = read_int(get(section, "DataType"), 0) & 0xFFFFFFFF
    value = None
    if ot == 2 and dt == 15:
        name = text(section, "DownloadFile") or text(section, "UploadFile")
        if name:
            value, ot = name, 255
    default = text(section, "DefaultValue")
    if value is None:
        value = text(section, "ParameterValue") or default
    return {"ot": ot, "dt": dt, "def": default, "val": value,
            "low": text(section, "LowLimit"), "high": text(section, "HighLimit")}


def line(index, sub, name, v, acc, pdo, flags):
    key = "%04X%s%02X" % (index, "   " if sub is None else "sub", sub or 0)
    return "%s name=%s ot=%d dt=%d acc=%d low=%s high=%s def=%s val=%s pdo=%d flags=%d" % (
        key, name, v["ot"], v["dt"], acc, v["low"], v["high"], v["def"], v["val"], pdo,
        flags & 0xFFFFFFFF)


def main():
    for path in sys.argv[1:]:
        if len(sys.argv) > 2:
            sys.stdout.buffer.write(("== %s\n" % path).encode("utf-8"))
        dump(path)
    sys.stdout.flush()


def dump(path):
    sections, enc = load(path)
    objects = {}
    for list_name in LISTS:
        lst = sections.get(list_name.lower())
        if lst is None:
            continue
        count = max(0, min(read_int(get(lst, "SupportedObjects"), 0), 0x10000))
        for i in range(1, count + 1):
            index = read_int(get(lst, str(i)), 0)
            if index <= 0 or index > 0xFFFF:
                continue
            sec = sections.get("%x" % index)
            name = text(sec, "ParameterName")[:241]
            if sec is None or name == "":
                continue
            v = value_keys(sec)
            acc = access_of(sec, objects[index]["acc"] if index in objects else 2)
            pdo = 1 if read_bool(get(sec, "PDOMapping"), False) else 0
            flags = read_int(get(sec, "ObjFlags"), 0)
            subs = []
            sub_number = max(0, min(read_int(get(sec, "SubNumber"), 0), 256))
            if sub_number > 0:
                for k in range(256):
                    if len(subs) >= sub_number:
                        break
                    ss = sections.get("%xsub%x" % (index, k))
                    sub_name = text(ss, "ParameterName")[:241]
                    if ss is None or sub_name == "":
                        continue
                    command = index in (0x1010, 0x1011) and k > 0
                    subs.append(line(index, k, sub_name, value_keys(ss), access_of(ss, 2),
                                     1 if read_bool(get(ss, "PDOMapping"), False) else 0,
                                     read_int(get(ss, "ObjFlags"), 1 if command else 0)))
            else:
                compact = max(0, min(read_int(get(sec, "CompactSubObj"), 0), 254))
                if compact > 0:
                    n = str(compact)
                    subs.append(line(index, 0, "NrOfObjects",
                                     {"ot": 7, "dt": 5, "def": n, "val": n, "low": "",
                                      "high": ""}, 2, 0, 0))
                    values = sections.get("%xvalue" % index)
                    for k in range(1, compact + 1):
                        sv = dict(v, ot=7, val=text(values, str(k)) or v["def"])
                        subs.append(line(index, k, name + str(k), sv, acc, pdo, flags))
            if subs:
                pdo = 0
            objects[index] = {"acc": acc, "line": line(index, None, name, v, acc, pdo, flags),
                              "subs": subs}
    out = []
    for index in sorted(objects):
        out.append(objects[index]["line"])
        out.extend(objects[index]["subs"])
    sys.stdout.buffer.write("".join(l + "\n" for l in out).encode(enc, "replace"))


if __name__ == "__main__":
    main()
