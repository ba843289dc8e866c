#pragma once

#include "Services/Palette.h"

#include <QWidget>

// The application's seal drawn in a window's header, in a square of `size`
// points: from 24 points up the crest picture of the window's scheme; smaller
// (or without the picture) the character 印 in the mincho face, or the typed
// mark where that face is missing; both in the theme's seal colour.
class SealMark : public QWidget {
    Q_OBJECT
public:
    enum class Drawing { crest, character, typedMark };

    explicit SealMark(double size, QWidget* parent = nullptr);

    void setSize(double size);
    [[nodiscard]] double size() const { return m_size; }
    // The window's colour scheme; the theme follows it.
    void setScheme(ColorScheme scheme);
    [[nodiscard]] ColorScheme scheme() const { return m_scheme; }

    // Drawn at this opacity (no graphics effect, which would not nest in a fading window).
    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return m_opacity; }

    // What a paint draws now.
    [[nodiscard]] Drawing drawing() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size = 24;
    ColorScheme m_scheme = ColorScheme::dark;
    double m_opacity = 1;
};
