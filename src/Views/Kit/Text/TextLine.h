#pragma once

#include "Services/Palette.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One line of interface text drawn in the window's theme: a font, letter
// spacing, a colour taken from the theme, and either its full natural width
// (never cut) or an ending cut with an ellipsis when the line is narrower.
// Shown as plain text.
class TextLine : public QWidget {
    Q_OBJECT
public:
    using Colour = std::function<QColor(const Palette&)>;

    explicit TextLine(QWidget* parent = nullptr);
    TextLine(const QString& text, const QFont& font, Colour colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    void setTextFont(const QFont& font);
    [[nodiscard]] const QFont& textFont() const { return m_font; }
    // The text as drawn: each character in the face Typeface::faces chose.
    [[nodiscard]] const Typeset& typeset() const;
    // Extra space after each character, in points.
    void setTracking(double tracking);
    void setColour(Colour colour);
    [[nodiscard]] QColor colour() const;
    // Cut the end with "…" when narrower than the text (the minimum width is then small).
    void setElides(bool elides);
    // Where the cut falls (the end unless told otherwise).
    void setElideMode(Qt::TextElideMode mode);
    void setAlignment(Qt::Alignment alignment);

    // The text as drawn at the current width.
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] double naturalWidth() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void followTypeSize();
    // The text as drawn at the current width: whole, or cut and kept for
    // that width and mode.
    [[nodiscard]] const Typeset& shown() const;

    QString m_text;
    QFont m_font;
    // The type-size scale the font was made at: an open window takes a new
    // type size as a newly made one would.
    double m_fontScale = Typeface::scale();
    Colour m_colour;
    // Layouts ask for the size hint many times; shaping the text each time
    // was a good part of building a window.
    mutable std::optional<Typeset> m_typeset;
    // The cut line's least width: an ellipsis in the font.
    mutable std::optional<double> m_ellipsisWidth;
    // The text as last cut, for the width and mode it was cut at: a row's
    // line repaints in every frame of an animation at one width.
    mutable std::optional<Typeset> m_cut;
    mutable int m_cutWidth = -1;
    mutable Qt::TextElideMode m_cutMode = Qt::ElideRight;
    bool m_elides = false;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
