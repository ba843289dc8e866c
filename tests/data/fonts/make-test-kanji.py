#!/usr/bin/env python3
# Makes TestKanji.ttf: a tiny font for the tests, drawn here from plain
# rectangles, holding four characters (日 没 の 空) that the mincho subset we
# ship lacks in part, so that a test can stand in for a desktop's CJK font.
# Needs fontTools (Debian: python3-fonttools). Run from this folder.
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def rects(*boxes):
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1 in boxes:
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


shapes = {
    ".notdef": (),
    "space": (),
    "uni65E5": ((250, -50, 330, 760), (670, -50, 750, 760), (250, 680, 750, 760), (250, 310, 750, 390),
                (250, -50, 750, 30)),
    "uni6CA1": ((80, 600, 220, 700), (60, 380, 200, 480), (60, -60, 180, 260), (350, 640, 900, 720),
                (820, 380, 900, 720), (350, 300, 900, 380), (420, -60, 500, 300), (600, -60, 940, 20)),
    "uni306E": ((150, 100, 250, 600), (750, 100, 850, 600), (150, 600, 850, 700), (150, 0, 850, 100),
                (450, 100, 530, 700)),
    "uni7A7A": ((460, 720, 540, 840), (80, 620, 920, 700), (80, 480, 160, 620), (840, 480, 920, 620),
                (200, 260, 800, 340), (460, 0, 540, 260), (100, -60, 900, 20)),
}
cmap = {0x20: "space", 0x65E5: "uni65E5", 0x6CA1: "uni6CA1", 0x306E: "uni306E", 0x7A7A: "uni7A7A"}

fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(list(shapes))
fb.setupCharacterMap(cmap)
fb.setupGlyf({name: rects(*boxes) for name, boxes in shapes.items()})
fb.setupHorizontalMetrics({name: (1000 if boxes else 500, 0) for name, boxes in shapes.items()})
fb.setupHorizontalHeader(ascent=880, descent=-120)
fb.setupNameTable({"familyName": "Tavelo Test Kanji", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
fb.setupPost()
fb.save("TestKanji.ttf")
