#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;
class QTextOption;

// A text set in a font as the views draw it: each run of it in the face
// Typeface::faces chose, each face sized by what the eye compares for its
// script: letters (Latin, Cyrillic, Greek, ...) to the cap height and
// x-height of the font's own face as drawn, ideographs and kana by their
// full-width box to the font's em, a face without letters (emoji, symbols)
// at the font's size; each a little smaller where it would reach beyond the
// line (ideographs and kana by what they draw, the others by their face's
// line). All stand on the font's own baseline. The line's ascent, descent and
// height are the font's own whatever faces the text takes, so a row, card or
// caption keeps its height and its text does not jump. Cheap to copy; main
// thread only.
class Typeset {
public:
    Typeset() = default;
    Typeset(const QFont& font, const QString& text);

    struct Run {
        int start = 0;
        int length = 0;
        QFont font;
    };

    // The font a run of `text` in `family` (empty: the font's own face) is
    // drawn in beside text set in `font`: that face alone, sized as described above.
    [[nodiscard]] static QFont runFont(const QFont& font, const QString& family, QStringView text);

    // The text as drawn ("□" for each character no face holds).
    [[nodiscard]] const QString& text() const { return m_text; }
    // The font the text was set in.
    [[nodiscard]] const QFont& font() const { return m_font; }
    [[nodiscard]] const QList<Run>& runs() const { return m_runs; }
    // True when the font's own face draws it all.
    [[nodiscard]] bool isPlain() const { return m_plain; }
    // True when the text holds a line or paragraph break (its one line shows a space there).
    [[nodiscard]] bool breaksLines() const;

    [[nodiscard]] double width() const;
    [[nodiscard]] double ascent() const;
    [[nodiscard]] double descent() const;
    [[nodiscard]] double height() const;
    [[nodiscard]] double leading() const;

    // A part of the text, each character in the face it has in the whole.
    [[nodiscard]] Typeset mid(int start, int length = -1) const;
    // The text without the white space at its ends, as QString::trimmed.
    [[nodiscard]] Typeset trimmed() const;
    // The text cut with "…" to fit `width` (whole when it fits), cut between
    // characters as the reader sees them.
    [[nodiscard]] Typeset elided(double width, Qt::TextElideMode mode = Qt::ElideRight) const;

    // Draws the text in `box` as QPainter::drawText would with `flags`
    // (alignment; Qt::TextWordWrap breaks it into lines, Qt::TextDontClip is
    // implied), in the painter's pen.
    void draw(QPainter& painter, const QRectF& box, int flags) const;
    // The text shaped on one line, left-aligned and not wrapped: what width()
    // measures and draw() draws on one line. Shared by every text set alike.
    [[nodiscard]] const QTextLayout& shapedLine() const { return line(); }
    // Lays the text out in `layout` in lines `width` wide, each the font's
    // own height, `gap` apart; returns the height they take.
    double layOut(QTextLayout& layout, double width, const QTextOption& option, double gap) const;
    // Breaks a layout this text was laid out in (layOut) into lines `width`
    // wide again, as layOut would, without shaping the text again.
    double breakLines(QTextLayout& layout, double width, double gap) const;

private:
    void setFormats(QTextLayout& layout) const;
    [[nodiscard]] Typeset joined(const Typeset& after) const;
    // The text shaped on one line, made once for its width and its drawing.
    [[nodiscard]] const QTextLayout& line() const;

    QFont m_font;
    // The font's own face alone (no merging): what the text is laid out in,
    // and what its line is measured by. The font with merging has the same
    // metrics but loads a face of its own.
    QFont m_face;
    QString m_text;
    QList<Run> m_runs;
    bool m_plain = true;
    mutable std::optional<double> m_width;
    // Shared by copies of the same text; shaping is most of what a line costs.
    mutable std::shared_ptr<QTextLayout> m_line;
};
