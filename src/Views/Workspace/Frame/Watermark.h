#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class AppState;

// The large, faint brush mark behind a workspace window's content: the
// "mark" image as a template in the theme's ink (7 % opacity on dark, 6 % on
// light), a square of 1.1 × the smaller of the window width and the height
// left for the palette (at least 120), centred at 0.8 of the window's width
// and 0.64 of that height from the content's top-left corner. It shows when
// the setting asks for it, and always with the quotation; never before the
// window is measured or without the image. Decoration only: it takes no
// input. It may be larger than the content area, so it covers the whole
// window and is told where the content begins.
class Watermark : public QWidget {
    Q_OBJECT
public:
    Watermark(AppState& state, bool withQuote, QWidget* parent = nullptr);

    void setWithQuote(bool withQuote);
    [[nodiscard]] bool withQuote() const { return m_withQuote; }
    // The content area's top-left corner, in this view's coordinates.
    void setOrigin(QPointF origin);

    // Where the mark goes in the content's coordinates; none when it does not show.
    [[nodiscard]] static std::optional<QRectF> markRect(const AppState& state, bool withQuote);
    [[nodiscard]] std::optional<QRectF> shownRect() const;
    // 0.07 on a dark window, 0.06 on a light one.
    [[nodiscard]] double opacity() const;
    [[nodiscard]] static bool hasMark();
    // `coverage` (one byte a pixel) within `part` in `tint`, as a
    // premultiplied picture of that part's size: what an indexed copy with
    // the tint's table converts to there. Null where `part` misses it.
    [[nodiscard]] static QImage tinted(const QImage& coverage, QRgb tint, QRect part);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Renders the mark's coverage at its present size within `part`, where not yet rendered.
    void renderCoverage(QRect part);
    // Where the mark covers this view, in whole pixels; empty where it does not show.
    [[nodiscard]] QRect markArea() const;
    // Repaints where the mark was and is, when it moved, grew, came or went.
    void refreshMark();

    AppState& m_state;
    bool m_withQuote;
    QPointF m_origin;
    // The mark's coverage, one byte a pixel: a quarter of a full-colour
    // picture, tinted in each paint where it shows. Only `m_rendered` of it
    // is drawn yet: a mark often runs past the window.
    QImage m_drawn;
    QRect m_rendered;
    // Where the mark was when last asked for.
    QRect m_markArea;
};
