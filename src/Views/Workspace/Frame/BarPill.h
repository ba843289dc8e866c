#pragma once

#include "Views/Kit/Images/SvgImage.h"

#include <QAbstractButton>

#include <optional>

// A control of the selection bar: a 23 pt pill around one image (a system
// symbol at 12 pt, or a template glyph fitted into a square), with an optional
// small chevron. Active pills are drawn in the seal colour. The whole pill
// takes clicks; it takes the keyboard focus by Tab.
class BarPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit BarPill(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    // A template image fitted into `side` × `side` points; none leaves the pill empty.
    void setGlyph(std::optional<SvgImage> glyph, double side);
    void setChevron(bool chevron);
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] const QString& symbol() const { return m_symbol; }

    // The foreground and fill the pill is drawn in now.
    [[nodiscard]] QColor foreground() const;
    [[nodiscard]] QColor fill() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] double imageWidth() const;

    QString m_symbol;
    std::optional<SvgImage> m_glyph;
    double m_glyphSide = 0;
    bool m_usesGlyph = false;
    bool m_chevron = false;
    bool m_active = false;
    bool m_keyboardFocus = false;
};
