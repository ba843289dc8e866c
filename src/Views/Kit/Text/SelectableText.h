#pragma once

#include "Services/Palette.h"
#include "Services/Typeset.h"
#include "Views/Kit/Text/TextLines.h"

#include <QElapsedTimer>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Plain text the user can select with the mouse and copy, drawn as the kit's
// other text (each character in the face Typeface::faces chose) in a colour of
// the theme: one line at its natural width, or broken between words into at
// most a given number of lines, its height following its width.
//
// A press and drag selects, a double click a word, a third click the whole;
// the keyboard's Copy and Select All act while it has the focus, and its menu
// holds both. A selection made with the mouse is offered as the X primary
// selection. Nothing else reacts to a click.
//
// A selectable QLabel keeps a text document and lays it out again at each size
// question and paint, a good part of the cost of opening an inspector; this
// shapes its text once.
class SelectableText : public QWidget {
    Q_OBJECT
public:
    using Colour = std::function<QColor(const Palette&)>;

    SelectableText(const QFont& font, Colour colour, QWidget* parent = nullptr);
    ~SelectableText() override;

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const QFont& textFont() const { return m_font; }
    void setAlignment(Qt::Alignment alignment);
    // 1: one line at its natural width, never broken. More: broken between
    // words at the width it is given, showing at most that many lines.
    void setMaximumLines(int lines);
    [[nodiscard]] QColor colour() const;

    [[nodiscard]] bool hasSelectedText() const { return m_anchor != m_caret; }
    [[nodiscard]] QString selectedText() const;
    // Characters from `start`, `length` of them (clamped to the text).
    void setSelection(int start, int length);
    void selectAll();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return m_maximumLines > 1; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    [[nodiscard]] const Typeset& typeset() const;
    [[nodiscard]] double naturalWidth() const;
    [[nodiscard]] double lineHeight() const;
    // The text shaped once, broken into lines at the width last asked for.
    [[nodiscard]] TextLines& lines() const;
    // The width the lines are laid out at: the widget's when they wrap.
    [[nodiscard]] double lineWidth() const;
    // Where the laid-out text stands in the widget.
    [[nodiscard]] QPointF origin() const;
    // The position between characters nearest `point`, or with `onCharacter`
    // the character under it.
    [[nodiscard]] int positionAt(const QPointF& point, bool onCharacter) const;
    void select(int anchor, int caret);
    void copy() const;
    // A selection made with the mouse, as the X primary selection.
    void offerSelection() const;
    // The text, its font or its lines changed.
    void changed();

    QString m_text;
    QFont m_font;
    // The type-size scale the font was made at.
    double m_fontScale = 1;
    Colour m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_maximumLines = 1;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_dragging = false;
    // A press this soon after a double click near it selects the whole text.
    QElapsedTimer m_sinceDoubleClick;
    QPointF m_doubleClickPoint;

    mutable std::optional<Typeset> m_typeset;
    mutable std::optional<TextLines> m_lines;
    // Layouts and paints ask for it many times; a font's metrics are
    // looked up afresh at each ask.
    mutable std::optional<double> m_lineHeight;
};
