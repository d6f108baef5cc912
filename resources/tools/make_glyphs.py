#!/usr/bin/env python3
"""Draws the tool-bar glyphs, icons and status images as XPM files into
resources/bitmaps (run by hand when a glyph changes; the output is committed)."""
import os

PALETTE = {".": "None", "k": "#000000", "w": "#FFFFFF", "g": "#808080", "l": "#C0C0C0",
           "b": "#1F4FBF", "c": "#4FA8E0", "r": "#C02020", "y": "#E8C020", "n": "#208020",
           "o": "#E07818", "p": "#7030A0"}


class Canvas:
    def __init__(self, size=16):
        self.n = size
        self.px = [["."] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.n and 0 <= y < self.n:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.dot(x, y, c)
                elif fill:
                    self.dot(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['"%d %d %d 1",' % (self.n, self.n, len(used))]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        lines += ['"%s",' % "".join(row) for row in self.px]
        lines[-1] = lines[-1].rstrip(",")
        return "/* XPM */\nstatic const char* g%s[] = {\n%s\n};\n" % (name, "\n".join(lines))


def page(c):
    c.rect(3, 1, 12, 14, "k", "w")
    c.line(10, 1, 12, 3, "k")


def glyphs():
    g = {}
    c = Canvas(); page(c); g[24331] = c                      # new project
    c = Canvas(); c.rect(1, 5, 14, 13, "k", "y"); c.rect(1, 3, 6, 5, "k", "y"); g[24332] = c  # open
    c = Canvas(); c.rect(2, 2, 13, 13, "k", "b"); c.rect(4, 2, 11, 6, "k", "w"); c.rect(5, 9, 10, 13, "k", "l"); g[24333] = c  # save
    c = Canvas(); c.line(1, 8, 4, 8, "k"); c.line(11, 8, 14, 8, "k"); c.rect(4, 4, 11, 12, "k", "c"); c.line(7, 6, 7, 10, "w"); c.line(5, 8, 9, 8, "w"); g[201] = c  # insert node
    c = Canvas(); c.rect(1, 3, 14, 13, "b"); c.rect(3, 6, 7, 10, "k", "c"); c.rect(9, 6, 13, 10, "k", "c"); g[301] = c  # insert group
    c = Canvas(); c.line(4, 1, 10, 10, "k"); c.line(11, 1, 5, 10, "k"); c.rect(2, 10, 6, 14, "r"); c.rect(9, 10, 13, 14, "r"); g[24322] = c  # cut
    c = Canvas(); c.rect(1, 1, 9, 10, "k", "w"); c.rect(6, 5, 14, 14, "k", "w"); g[24323] = c  # copy
    c = Canvas(); c.rect(2, 2, 11, 14, "k", "o"); c.rect(5, 1, 8, 3, "k", "l"); c.rect(7, 6, 14, 14, "k", "w"); g[24324] = c  # paste
    c = Canvas(); c.line(2, 5, 12, 5, "n"); c.line(10, 3, 12, 5, "n"); c.line(10, 7, 12, 5, "n"); c.line(3, 11, 13, 11, "r"); c.line(3, 11, 5, 9, "r"); c.line(3, 11, 5, 13, "r"); g[402] = c  # recalc
    c = Canvas(); c.rect(2, 2, 9, 6, "k", "g"); c.line(6, 7, 12, 14, "o"); c.line(7, 7, 13, 14, "o"); g[403] = c  # make
    c = Canvas(); c.line(8, 1, 8, 11, "b"); c.line(4, 7, 8, 11, "b"); c.line(12, 7, 8, 11, "b"); c.rect(2, 13, 14, 14, "k", "k"); g[411] = c  # download
    c = Canvas(); c.rect(2, 2, 9, 9, "k", "c"); c.line(9, 9, 14, 14, "k"); c.line(10, 9, 14, 13, "k"); g[421] = c  # scan
    c = Canvas(); c.line(4, 2, 4, 13, "n"); c.line(4, 2, 12, 7, "n"); c.line(4, 13, 12, 8, "n"); c.line(5, 4, 10, 7, "n"); c.line(5, 11, 10, 8, "n"); g[413] = c  # start nodes
    c = Canvas(); c.rect(3, 3, 6, 12, "o", "o"); c.rect(9, 3, 12, 12, "o", "o"); g[414] = c  # pre-operational
    c = Canvas(); c.rect(1, 3, 14, 11, "k", "w"); c.rect(3, 12, 12, 14, "k", "l"); c.rect(4, 1, 11, 3, "k", "w"); g[24337] = c  # print
    c = Canvas(); page(c); c.rect(5, 5, 10, 10, "b"); c.line(10, 10, 13, 13, "b"); g[24340] = c  # preview
    c = Canvas(); c.rect(1, 1, 14, 14, "k", "y"); c.rect(7, 3, 8, 4, "b", "b"); c.rect(7, 6, 8, 12, "b", "b"); g[2001] = c  # help
    # program icons: a bus line with two nodes
    for icon in (1001, 32001):
        c = Canvas(); c.rect(0, 0, 15, 15, "b", "w"); c.line(1, 11, 14, 11, "k"); c.rect(2, 3, 6, 7, "k", "c"); c.rect(9, 3, 13, 7, "k", "n"); c.line(4, 8, 4, 11, "k"); c.line(11, 8, 11, 11, "k"); g[icon] = c
    # CAN status gadget: offline (grey plug) and online (green plug)
    for num, col in ((24390, "g"), (24391, "n")):
        c = Canvas(); c.rect(4, 2, 11, 9, "k", col); c.line(6, 0, 6, 2, "k"); c.line(9, 0, 9, 2, "k"); c.line(7, 10, 7, 15, "k"); c.line(8, 10, 8, 15, "k"); g[num] = c
    return g


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bitmaps")
    for num, canvas in glyphs().items():
        with open(os.path.join(here, "%d.xpm" % num), "w") as fh:
            fh.write(canvas.xpm(str(num)))


if __name__ == "__main__":
    main()
