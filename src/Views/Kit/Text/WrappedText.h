#pragma once

#include "Services/Palette.h"
#include "Services/Typeset.h"
#include "Views/Kit/Text/TextLines.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// Text that wraps onto as many lines as it needs (its height is never cut),
// each line aligned as asked, with extra space between lines. Its height
// follows its width (heightForWidth). Plain text, in a colour of the theme.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    using Colour = std::function<QColor(const Palette&)>;

    WrappedText(const QString& text, const QFont& font, Colour colour, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return m_text; }
    void setLineSpacing(double extra);
    void setAlignment(Qt::Alignment alignment);

    // The lines the text breaks into at `width`.
    [[nodiscard]] int lineCount(double width) const;
    [[nodiscard]] double heightFor(double width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] const Typeset& typeset() const;
    // The text shaped once, broken into lines at the width last asked for.
    [[nodiscard]] TextLines& lines() const;
    // The text, its faces, its shaping or its lines' look changed.
    void changed();

    QString m_text;
    QFont m_font;
    // The type-size scale the font was made at.
    double m_fontScale = 1;
    Colour m_colour;
    double m_lineSpacing = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable std::optional<Typeset> m_typeset;
    mutable std::optional<TextLines> m_lines;
};
