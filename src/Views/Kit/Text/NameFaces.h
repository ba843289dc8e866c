#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

// The faces of a name being edited, for the text editors a name is typed in
// (line edits, the specimen's text edit): the runs every label draws the same
// name in (Typeset), as formats over the text itself. A character no
// installed face holds cannot be swapped for "□" in text the user edits: its
// place is kept as wide as the label's box, its missing glyph drawn clear, and
// the editor draws the label's box there (drawBoxes).
namespace NameFaces {

struct Box {
    // Where the character stands in the text, and the font of the label's box.
    int start = 0;
    int length = 0;
    QFont font;
};

struct Formats {
    QList<QTextLayout::FormatRange> ranges;
    QList<Box> boxes;
    // True when the font's own face draws it all: no formats are needed.
    bool plain = true;
};

// `text` set in `font`: one range per run, in the face Typeface::faces chose.
[[nodiscard]] Formats formats(const QFont& font, const QString& text);

// Draws the label's box at each of `boxes`, in a line laid out from the
// text's formats, whose layout stands at `origin`.
void drawBoxes(QPainter& painter, const QList<Box>& boxes, const QTextLine& line, const QPointF& origin);

} // namespace NameFaces
