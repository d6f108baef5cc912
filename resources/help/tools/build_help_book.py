#!/usr/bin/env python3
"""Lays out the sources of one help book in a folder, ready to be zipped.

  build_help_book.py OUTDIR --edition project|node --title TITLE
      --topics topics.txt --omit node_omits.txt --pages DIR --xrc a.xrc ...

Every command of the menus and every dialog of the XRC files gets a topic whose
number is its command id or resource number; extra topics come from
topics.txt. A page pages/<number>.html written by hand is taken as it is;
otherwise the page is made from the menu label and hint or the dialog title.
The node edition leaves out the topics listed in the omit file. Writes
book.hhp, contents.hhc, index.hhk, index.html and pages/*.html, and the list of
files to zip (files.txt).
"""
import argparse
import html
import os
import re
import shutil
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.wxwidgets.org/wxxrc}"
NUMBER_LINE = re.compile(r"^\s*(\d+)\s+(project|node|both)\s+(\S+)\s+(.+?)\s*$")


def fail(msg):
    sys.stderr.write("build_help_book: " + msg + "\n")
    sys.exit(1)


def tag(node):
    return node.tag[len(NS):] if node.tag.startswith(NS) else node.tag


def child_text(node, name):
    for c in node:
        if tag(c) == name:
            return (c.text or "").strip()
    return ""


def clean_label(label):
    label = label.split("\t")[0].replace("&&", "\0").replace("&", "").replace("\0", "&")
    return label.replace("...", "").strip()


class Topic:
    def __init__(self, number, title, text, section, editions="both"):
        self.number = number
        self.title = title
        self.text = text
        self.section = section
        self.editions = editions


def read_menus(root, topics, sections):
    for bar in root:
        if tag(bar) != "object" or bar.get("class") != "wxMenuBar":
            continue
        for menu in bar:
            if tag(menu) == "object" and menu.get("class") == "wxMenu":
                section = clean_label(child_text(menu, "label")) + " menu"
                walk_menu(menu, section, topics, sections)


def walk_menu(menu, section, topics, sections):
    if section not in sections:
        sections.append(section)
    for item in menu:
        if tag(item) != "object":
            continue
        cls = item.get("class")
        if cls == "wxMenu":
            walk_menu(item, section, topics, sections)
        elif cls == "wxMenuItem" and (item.get("name") or "").isdigit():
            number = int(item.get("name"))
            if number not in topics:
                topics[number] = Topic(number, clean_label(child_text(item, "label")),
                                       child_text(item, "help"), section)


def read_dialogs(root, topics, sections):
    for obj in root:
        if tag(obj) != "object" or obj.get("class") != "wxDialog":
            continue
        name = obj.get("name") or ""
        if not name.isdigit():
            continue
        number = int(name)
        if "Dialogs" not in sections:
            sections.append("Dialogs")
        if number not in topics:
            title = child_text(obj, "title") or ("Dialog %d" % number)
            topics[number] = Topic(number, clean_label(title), "", "Dialogs")


def read_extra_topics(path, topics, sections):
    with open(path, encoding="utf-8") as fh:
        for n, raw in enumerate(fh, 1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            m = NUMBER_LINE.match(line)
            if not m:
                fail("%s:%d: expected '<number> <project|node|both> <section> <title>'" % (path, n))
            number = int(m.group(1))
            section = m.group(3).replace("_", " ")
            if section not in sections:
                sections.append(section)
            old = topics.get(number)
            if old:
                # A listed command or dialog keeps its place; the list names it.
                old.title = m.group(4)
                old.editions = m.group(2)
            else:
                topics[number] = Topic(number, m.group(4), "", section, m.group(2))


def read_omits(path):
    omit = set()
    with open(path, encoding="utf-8") as fh:
        for raw in fh:
            line = raw.split("#")[0].strip()
            if line:
                omit.update(int(x) for x in line.split())
    return omit


def page_title(text):
    m = re.search(r"<title>(.*?)</title>", text, re.S | re.I)
    return html.unescape(m.group(1).strip()) if m else None


def generated_page(topic, app):
    body = "<p>%s</p>" % html.escape(topic.text) if topic.text else ""
    return ("<html><head><meta charset=\"utf-8\"><title>%s</title></head><body>\n"
            "<h2>%s</h2>\n%s\n<p><a href=\"../index.html\">Contents of the %s help</a></p>\n"
            "</body></html>\n") % (html.escape(topic.title), html.escape(topic.title), body,
                                   html.escape(app))


def sitemap(name, local, number=None):
    out = ('<li><object type="text/sitemap"><param name="Name" value="%s">'
           '<param name="Local" value="%s">') % (html.escape(name, quote=True), local)
    if number is not None:
        out += '<param name="ID" value="%d">' % number
    return out + "</object>\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--edition", choices=["project", "node"], required=True)
    ap.add_argument("--title", required=True)
    ap.add_argument("--app", required=True)
    ap.add_argument("--topics", required=True)
    ap.add_argument("--omit", required=True)
    ap.add_argument("--pages", required=True)
    ap.add_argument("--xrc", nargs="*", default=[])
    a = ap.parse_args()

    topics = {}
    sections = []
    for f in sorted(a.xrc):
        try:
            root = ET.parse(f).getroot()
        except ET.ParseError as e:
            fail("%s: %s" % (f, e))
        read_menus(root, topics, sections)
    for f in sorted(a.xrc):
        read_dialogs(ET.parse(f).getroot(), topics, sections)
    read_extra_topics(a.topics, topics, sections)

    omit = read_omits(a.omit) if a.edition == "node" else set()
    wanted = [t for n, t in topics.items()
              if n not in omit and t.editions in ("both", a.edition)]

    if os.path.isdir(a.outdir):
        shutil.rmtree(a.outdir)
    os.makedirs(os.path.join(a.outdir, "pages"))
    files = ["book.hhp", "contents.hhc", "index.hhk", "index.html"]
    for t in wanted:
        src = os.path.join(a.pages, "%d.html" % t.number)
        if os.path.isfile(src):
            with open(src, encoding="utf-8") as fh:
                text = fh.read()
            t.title = page_title(text) or t.title
        else:
            text = generated_page(t, a.app)
        rel = "pages/%d.html" % t.number
        with open(os.path.join(a.outdir, rel), "w", encoding="utf-8") as fh:
            fh.write(text)
        files.append(rel)

    contents = ['<html><body><ul>\n', sitemap(a.title, "index.html"), "<ul>\n"]
    front = ["<html><head><meta charset=\"utf-8\"><title>%s</title></head><body>\n<h1>%s</h1>\n"
             % (html.escape(a.title), html.escape(a.title))]
    for s in sections:
        items = [t for t in wanted if t.section == s]
        if not items:
            continue
        first = items[0]
        contents.append(sitemap(s, "pages/%d.html" % first.number))
        contents.append("<ul>\n")
        front.append("<h3>%s</h3>\n<ul>\n" % html.escape(s))
        for t in items:
            contents.append(sitemap(t.title, "pages/%d.html" % t.number, t.number))
            front.append('<li><a href="pages/%d.html">%s</a></li>\n' % (t.number, html.escape(t.title)))
        contents.append("</ul>\n")
        front.append("</ul>\n")
    contents.append("</ul>\n</ul></body></html>\n")
    front.append("</body></html>\n")

    index = ["<html><body><ul>\n"]
    for t in sorted(wanted, key=lambda t: t.title.lower()):
        index.append(sitemap(t.title, "pages/%d.html" % t.number))
    index.append("</ul></body></html>\n")

    with open(os.path.join(a.outdir, "contents.hhc"), "w", encoding="utf-8") as fh:
        fh.write("".join(contents))
    with open(os.path.join(a.outdir, "index.hhk"), "w", encoding="utf-8") as fh:
        fh.write("".join(index))
    with open(os.path.join(a.outdir, "index.html"), "w", encoding="utf-8") as fh:
        fh.write("".join(front))
    with open(os.path.join(a.outdir, "book.hhp"), "w", encoding="utf-8") as fh:
        fh.write("[OPTIONS]\nCompatibility=1.1 or later\nContents file=contents.hhc\n"
                 "Index file=index.hhk\nDefault topic=index.html\nTitle=%s\nCharset=UTF-8\n"
                 "\n[FILES]\n%s\n" % (a.title, "\n".join(files[3:])))
    with open(os.path.join(a.outdir, "files.txt"), "w", encoding="utf-8") as fh:
        fh.write(";".join(files))


if __name__ == "__main__":
    main()
