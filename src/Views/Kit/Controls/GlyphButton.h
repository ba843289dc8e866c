#pragma once

#include "Services/Palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class Fade;

// A plain button (no bezel, no pressed look) of a fixed size that draws one
// glyph centred in its frame: a system symbol at a point size, or a short text
// in a font. Its colours come from the theme through two functions of its
// look (on, enabled, hover from 0 to 1): the glyph's ink and the fill of a
// rounded rectangle behind it. The whole frame takes clicks; a disabled button
// takes none. Hovering fades in over `hoverSeconds` when one is set.
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        bool on = false;
        bool enabled = true;
        double hover = 0;
    };
    using Paint = std::function<QColor(const Palette&, const Look&)>;

    GlyphButton(QSizeF frame, QWidget* parent = nullptr);

    // The glyph: a symbol of the icon set drawn like text of `pointSize`.
    void setSymbol(const QString& name, double pointSize);
    // The glyph: a text in `font`.
    void setGlyphText(const QString& text, const QFont& font);
    [[nodiscard]] const QString& symbol() const { return m_symbol; }
    [[nodiscard]] const QString& glyphText() const { return m_glyphText; }
    [[nodiscard]] const QFont& glyphFont() const { return m_font; }

    void setInk(Paint ink);
    void setFill(Paint fill, double radius);
    void setHoverSeconds(double seconds);

    void setOn(bool on);
    [[nodiscard]] bool isOn() const { return m_on; }
    void setFrameSize(QSizeF frame);
    [[nodiscard]] QSizeF frameSize() const { return m_frame; }

    [[nodiscard]] Look look() const;
    // The colours a paint uses now.
    [[nodiscard]] QColor currentInk() const;
    [[nodiscard]] QColor currentFill() const;

    [[nodiscard]] QSize sizeHint() const override;

    // The square a symbol of `pointSize` is drawn in, centred on `centre`.
    static QRectF symbolBox(QPointF centre, double pointSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    // The part of the frame the glyph and fill are drawn in (all of it by default).
    [[nodiscard]] virtual QRectF glyphRect() const;

private:
    QSizeF m_frame;
    QString m_symbol;
    double m_pointSize = 11;
    QString m_glyphText;
    QFont m_font;
    // The type-size scale the glyph text's font was made at.
    double m_fontScale = 1;
    Paint m_ink;
    Paint m_fill;
    double m_radius = 0;
    bool m_on = false;
    Fade* m_hover = nullptr;
};
