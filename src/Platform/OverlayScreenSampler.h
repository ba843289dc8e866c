#pragma once

#include "Platform/ScreenSampler.h"

#include <QImage>
#include <QRasterWindow>

class QPainter;
class QScreen;

// One screen's still image under a frameless, on-top window that follows the
// pointer with a loupe of enlarged pixels. Positions are the window's own
// logical ones; the image is in device pixels.
class ScreenPickOverlay final : public QRasterWindow {
    Q_OBJECT
public:
    static constexpr int loupeCells = 11;
    static constexpr int cellSize = 10;
    static constexpr int loupeGap = 18;

    ScreenPickOverlay(QImage still, QScreen* screen);

    [[nodiscard]] const QImage& still() const { return m_still; }
    // The device pixel under a window position, clamped to the image.
    [[nodiscard]] QPoint devicePixelAt(QPointF local) const;
    // The colour of that pixel, opaque sRGB; none without an image.
    [[nodiscard]] std::optional<TvColor> colorAt(QPointF local) const;
    // Where the loupe sits for the pointer at `local`: beside it, turned to
    // stay inside the window.
    [[nodiscard]] QRect loupeRect(QPointF local) const;
    [[nodiscard]] std::optional<QPointF> pointer() const { return m_pointer; }
    void setPointer(std::optional<QPointF> local);
    // Paints the still and the loupe within `dirty`.
    void paint(QPainter& painter, const QRect& dirty) const;

signals:
    void clicked(QPointF global, Qt::KeyboardModifiers modifiers);
    void escaped(Qt::KeyboardModifiers modifiers);
    void moved(QPointF global);
    void exposedFirst();
    void closedOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage m_still;
    std::optional<QPointF> m_pointer;
    bool m_exposed = false;
};

// The X11 sampler: grabs every screen, then covers each with an overlay that
// holds the pointer and the keyboard. A left click picks the pixel under the
// pointer with the click's modifiers; Escape, a closed overlay, an unplugged
// screen or quitting ends the pick with no colour. One pick shows at a time:
// a pick asked for while one shows (the hot key pressed again) ends at once
// with no colour, and the one showing goes on until its click or Escape.
class OverlayScreenSampler final : public ScreenSampler {
public:
    struct Options {
        // A screen's whole image in device pixels; a null image means the grab failed.
        std::function<QImage(QScreen*)> grab;
        // Take hold of pointer and keyboard (refused: the pick ends with a notice).
        bool holdInput = true;
    };
    OverlayScreenSampler();
    explicit OverlayScreenSampler(Options options);

    void pick(Completion done) override;

    static QImage grabScreen(QScreen* screen);

private:
    Options m_options;
    // Whether a pick shows now; the pick clears it as it ends.
    std::shared_ptr<bool> m_showing = std::make_shared<bool>(false);
};
