#!/usr/bin/env python3
# Makes TestShortCaps.ttf: a tiny Latin font for the tests, drawn here from
# plain rectangles, with capitals half an em tall (shorter than any face a
# desktop has) and a narrow space (a tenth of an em), and no Greek or Cyrillic: the letters it
# lacks come from another face, whose size and spaces then show whether they
# follow this one. Needs fontTools (Debian: python3-fonttools). Run from this folder.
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


cap = 500
shapes = {
    ".notdef": (),
    "space": (),
    "H": ((60, 0, 140, cap), (460, 0, 540, cap), (60, 210, 540, 290)),
    "a": ((60, 0, 400, 60), (340, 0, 400, 340), (60, 280, 400, 340), (60, 0, 120, 180), (60, 140, 400, 200)),
    "e": ((60, 0, 400, 60), (60, 0, 120, 340), (60, 280, 400, 340), (60, 140, 400, 200), (340, 140, 400, 340)),
    "g": ((60, -160, 400, -100), (340, -160, 400, 340), (60, 280, 400, 340), (60, 0, 120, 340), (60, 0, 400, 60)),
    "m": ((60, 0, 120, 340), (260, 0, 320, 340), (460, 0, 520, 340), (60, 280, 520, 340)),
}
names = {"space": 0x20, "H": 0x48, "a": 0x61, "e": 0x65, "g": 0x67, "m": 0x6D}
cmap = {code: name for name, code in names.items()}
advances = {".notdef": 500, "space": 100, "H": 600, "a": 460, "e": 460, "g": 460, "m": 580}

fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(list(shapes))
fb.setupCharacterMap(cmap)
fb.setupGlyf({name: rects(*boxes) for name, boxes in shapes.items()})
fb.setupHorizontalMetrics({name: (advances[name], 0) for name in shapes})
fb.setupHorizontalHeader(ascent=880, descent=-220)
fb.setupNameTable({"familyName": "Tavelo Test Short Caps", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=880, sTypoDescender=-220, usWinAscent=880, usWinDescent=220, sCapHeight=cap,
            sxHeight=340, version=2)
fb.setupPost()
fb.save("TestShortCaps.ttf")
