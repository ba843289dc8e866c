#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

// An interface image from an SVG file: drawn in its own colours, or, as a
// template, in one colour (its shape only, like text in the current style).
class SvgImage {
public:
    // Nothing when the data is not a readable SVG image. `size` in points;
    // without one the image keeps its natural size.
    static std::optional<SvgImage> fromData(const QByteArray& svg, bool isTemplate,
                                            std::optional<QSizeF> size = std::nullopt);

    [[nodiscard]] bool isTemplate() const { return m_template; }
    [[nodiscard]] QSizeF size() const { return m_size; }
    // The same image drawn as a template.
    [[nodiscard]] SvgImage asTemplate() const;

    // Draws the image scaled into `target` (not keeping its aspect ratio);
    // a template in `tint`, scaled by the tint's alpha.
    void paint(QPainter& painter, const QRectF& target, const QColor& tint = Qt::black) const;
    // How much of each pixel the image covers, drawn at `pixels`, one byte a
    // pixel: for a template whose tint is chosen when it is drawn.
    [[nodiscard]] QImage coverage(QSize pixels) const;
    // The image at `size` points (its own size when empty) for `dpr` (0: the application's).
    [[nodiscard]] QPixmap pixmap(const QColor& tint = Qt::black, QSizeF size = {}, qreal dpr = 0) const;
    // What pixmap() gives for a template whose layer at `size` × `dpr` (each
    // side rounded up) covers each pixel by `alpha`, one byte a pixel: the
    // same pixmap without its SVG. Null when `alpha` is not of that size.
    [[nodiscard]] static QPixmap templatePixmap(const uchar* alpha, QSize pixels, const QColor& tint,
                                                QSizeF size, qreal dpr);
    [[nodiscard]] QIcon icon(const QColor& tint = Qt::black) const;
    // An icon for menus: a template is tinted when drawn, in the theme's ink
    // then (fainter when disabled, the ground's colour when highlighted), so it
    // reads on Tavelo's dark and light menus alike.
    [[nodiscard]] QIcon menuIcon() const;
    // The same icon, its image read only when it is first drawn: menus hold
    // many icons that are never shown. `load` gives nothing when unreadable,
    // and the icon then draws nothing.
    [[nodiscard]] static QIcon deferredMenuIcon(std::function<std::optional<SvgImage>()> load);

    friend bool operator==(const SvgImage&, const SvgImage&) = default;

private:
    [[nodiscard]] QImage layer(QSize pixels, const QColor& tint) const;

    QByteArray m_svg;
    bool m_template = false;
    QSizeF m_size;
};
