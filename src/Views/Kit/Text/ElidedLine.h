#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QFontMetricsF;
class QPainter;
class QRectF;
class QTextLayout;
class Typeset;

// One line of text drawn left-aligned and centred vertically in a box, cut
// with an ellipsis to the box's width, as QPainter::drawText(box,
// Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight,
// width)) draws it, pixel for pixel. The cut and the shaped line are kept
// until the text, the font, the width or the device's resolution changes: a
// list's rows are painted at every frame of a motion, and shaping their text
// each time costs more than the drawing. Main thread only.
class ElidedLine {
public:
    ElidedLine();
    ~ElidedLine();
    ElidedLine(const ElidedLine&) = delete;
    ElidedLine& operator=(const ElidedLine&) = delete;

    // `metrics` are `font`'s; the painter's pen draws.
    void draw(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
              const QFontMetricsF& metrics);
    // `text` set in the faces that hold it (Typeset), found again only when
    // the text or the font changes: one the font's own face draws whole as
    // above, any other cut and drawn by the Typeset.
    void draw(QPainter& painter, const QRectF& box, const QFont& font, const QString& text);
    // The text as cut for the last width drawn.
    [[nodiscard]] const QString& shown() const { return m_shown; }

private:
    QString m_text;
    QFont m_font;
    double m_width = -1;
    QString m_shown;
    // The shaped line, for the painter's font and resolution; none where
    // drawText would treat the text specially (breaks and tabs).
    std::unique_ptr<QTextLayout> m_layout;
    QFont m_layoutFont;
    int m_dpi = 0;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    double m_height = 0;
    std::unique_ptr<Typeset> m_set;
    // The text in its faces, and what it was set from.
    std::unique_ptr<Typeset> m_faces;
    QString m_facesText;
    QFont m_facesFont;
};
