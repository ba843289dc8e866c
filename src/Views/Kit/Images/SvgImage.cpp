#include "Views/Kit/Images/SvgImage.h"

#include "Platform/Modules.h"
#include "Services/Palette.h"
#include "Views/Kit/Images/SvgDrawing.h"

#include <QCache>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QHashFunctions>
#include <QIconEngine>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

// Draws the image the first time the icon is shown: menus hold many icons
// that are never opened, and a start should not pay for them.
class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(SvgImage image, QColor tint) : m_image(std::move(image)), m_tint(tint) {}

    // Each answer is the one a QIcon made from the drawn pixmap gives.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QSize actual = drawnPixmap().size();
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal || state != QIcon::Off)
            return {};
        return {drawnPixmap().size()};
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("tavelo.svgimage"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QPixmap& drawnPixmap()
    {
        if (!m_pixmap)
            m_pixmap = m_image.pixmap(m_tint);
        return *m_pixmap;
    }
    const QIcon& drawn()
    {
        if (!m_drawn)
            m_drawn = QIcon(drawnPixmap());
        return *m_drawn;
    }

    SvgImage m_image;
    QColor m_tint;
    std::optional<QPixmap> m_pixmap;
    std::optional<QIcon> m_drawn;
};

// Runs `use` with the image parsed. On the interface's thread the parse is
// kept: an image is read once to check it and drawn from that same parse, and
// the few glyphs a window draws are parsed once between them.
// A fresh parse of `svg` by the SVG module; none when the module cannot be opened.
std::unique_ptr<SvgDrawing> parsedBy(const QByteArray& svg)
{
    using Read = SvgDrawing* (*)(const QByteArray*);
    static std::atomic<Read> found = nullptr;
    Read read = found.load(std::memory_order_acquire);
    if (!read) {
        read = reinterpret_cast<Read>(Modules::entry(QStringLiteral("svg"), "tavelo_read_svg"));
        found.store(read, std::memory_order_release);
    }
    return std::unique_ptr<SvgDrawing>(read ? read(&svg) : nullptr);
}

SvgDrawing* keptRenderer(const QByteArray& svg)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static QCache<QByteArray, SvgDrawing> parsed(64);
    SvgDrawing* renderer = parsed.object(svg);
    if (!renderer) {
        std::unique_ptr<SvgDrawing> fresh = parsedBy(svg);
        if (!fresh)
            return nullptr;
        renderer = fresh.release();
        parsed.insert(svg, renderer);
    }
    return renderer;
}

// `use` gets none when the SVG module cannot be opened.
template <typename Use> decltype(auto) withRenderer(const QByteArray& svg, Use&& use)
{
    if (SvgDrawing* kept = keptRenderer(svg))
        return use(kept);
    const std::unique_ptr<SvgDrawing> renderer = parsedBy(svg);
    return use(renderer.get());
}

} // namespace

std::optional<SvgImage> SvgImage::fromData(const QByteArray& svg, bool isTemplate, std::optional<QSizeF> size)
{
    return withRenderer(svg, [&](const SvgDrawing* renderer) -> std::optional<SvgImage> {
        if (!renderer || !renderer->isValid())
            return std::nullopt;
        SvgImage image;
        image.m_svg = svg;
        image.m_template = isTemplate;
        image.m_size = size ? *size : QSizeF(renderer->defaultSize());
        if (image.m_size.isEmpty())
            image.m_size = renderer->viewBox().size();
        return image;
    });
}

SvgImage SvgImage::asTemplate() const
{
    SvgImage copy = *this;
    copy.m_template = true;
    return copy;
}

namespace {

// Whole pixels for `size` points at `scale`, each side rounded up, at least one.
QSize wholePixels(QSizeF size, qreal scale)
{
    return {std::max(1, int(std::ceil(size.width() * scale))),
            std::max(1, int(std::ceil(size.height() * scale)))};
}

// The pixels a drawing into `target` covers on the painter's device.
QSize devicePixels(const QPainter& painter, const QRectF& target)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return wholePixels(target.size(), dpr * std::sqrt(std::abs(painter.worldTransform().determinant())));
}

// A layer's coverage, drawn by `painter` over `rect`, filled with the tint.
void tintCoverage(QPainter& painter, const QRect& rect, const QColor& tint)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(rect, tint);
}

// A pixmap of `size` points for `dpr`, with `draw` painting into it.
template <typename Draw> QPixmap paintedPixmap(QSizeF size, qreal dpr, Draw&& draw)
{
    QPixmap pixmap(wholePixels(size, dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(QPointF(0, 0), size));
    p.end();
    return pixmap;
}

} // namespace

// A template is drawn from a layer at whole device pixels: its coverage
// filled with the tint.
QImage SvgImage::layer(QSize pixels, const QColor& tint) const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    withRenderer(m_svg, [&](SvgDrawing* renderer) {
        if (renderer)
            renderer->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    });
    tintCoverage(p, image.rect(), tint);
    return image;
}

void SvgImage::paint(QPainter& painter, const QRectF& target, const QColor& tint) const
{
    if (!m_template) {
        withRenderer(m_svg, [&](SvgDrawing* renderer) {
            if (renderer)
                renderer->render(&painter, target);
        });
        return;
    }
    const QSize pixels = devicePixels(painter, target);
    // Marks and buttons repaint the same few glyphs: parse and draw each once.
    static QCache<QString, QImage> layers(4 * 1024 * 1024);
    const QString key = QString::number(qHash(m_svg)) + QLatin1Char(' ') + QString::number(m_svg.size()) +
                        QLatin1Char(' ') + QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height()) + QLatin1Char(' ') +
                        QString::number(quint64(tint.rgba64()), 16);
    if (const QImage* cached = layers.object(key); cached && cached->size() == pixels) {
        painter.drawImage(target, *cached);
        return;
    }
    auto* drawn = new QImage(layer(pixels, tint));
    painter.drawImage(target, *drawn);
    layers.insert(key, drawn, std::max(1, pixels.width() * pixels.height()));
}

QImage SvgImage::coverage(QSize pixels) const
{
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_Alpha8);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    withRenderer(m_svg, [&](SvgDrawing* renderer) {
        if (renderer)
            renderer->render(&p, QRectF(image.rect()));
    });
    return image;
}

QPixmap SvgImage::pixmap(const QColor& tint, QSizeF size, qreal dpr) const
{
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    if (size.isEmpty())
        size = m_size;
    return paintedPixmap(size, dpr, [&](QPainter& p, const QRectF& target) {
        // Every caller keeps the pixmap, so a template's layer is drawn and let
        // go rather than kept among the shared layers as a second copy.
        if (m_template)
            p.drawImage(target, layer(devicePixels(p, target), tint));
        else
            withRenderer(m_svg, [&](SvgDrawing* renderer) {
                if (renderer)
                    renderer->render(&p, target);
            });
    });
}

QPixmap SvgImage::templatePixmap(const uchar* alpha, QSize pixels, const QColor& tint, QSizeF size, qreal dpr)
{
    if (!alpha || dpr <= 0 || pixels != wholePixels(size, dpr))
        return {};
    return paintedPixmap(size, dpr, [&](QPainter& p, const QRectF& target) {
        // The layer as layer() makes it: only its alpha counts to the tint.
        QImage image = QImage(alpha, pixels.width(), pixels.height(), pixels.width(), QImage::Format_Alpha8)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tinting(&image);
        tinting.setRenderHint(QPainter::Antialiasing);
        tintCoverage(tinting, image.rect(), tint);
        tinting.end();
        p.drawImage(target, image);
    });
}

QIcon SvgImage::icon(const QColor& tint) const
{
    return QIcon(new DeferredIconEngine(*this, tint));
}

namespace {

class MenuIconEngine final : public QIconEngine {
public:
    using Loader = std::function<std::optional<SvgImage>()>;

    explicit MenuIconEngine(SvgImage image) : m_image(std::move(image)) {}
    explicit MenuIconEngine(Loader load) : m_load(std::move(load)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        if (const SvgImage* shown = image())
            shown->paint(*painter, rect, tint(mode));
    }
    // `size` is in device pixels here.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const SvgImage* shown = image();
        if (!shown)
            return {};
        const QColor colour = tint(mode);
        const QString key = QString::number(size.width()) + u'x' + QString::number(size.height()) + u'-' +
                            colour.name(QColor::HexArgb);
        if (const auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
            return *it;
        QPixmap drawn = shown->pixmap(colour, QSizeF(size), 1.0);
        if (m_drawn.size() > 16)
            m_drawn.clear();
        m_drawn.insert(key, drawn);
        return drawn;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new MenuIconEngine(*this); }
    QString key() const override { return QStringLiteral("TaveloMenuIcon"); }

private:
    MenuIconEngine(const MenuIconEngine&) = default;

    const SvgImage* image()
    {
        if (m_load) {
            m_image = m_load();
            m_load = nullptr;
        }
        return m_image ? &*m_image : nullptr;
    }

    static QColor tint(QIcon::Mode mode)
    {
        const Palette& theme = Palette::current();
        switch (mode) {
        case QIcon::Disabled:
            return theme.inkTertiary;
        case QIcon::Selected:
            return theme.ground;
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return theme.ink;
    }

    Loader m_load;
    std::optional<SvgImage> m_image;
    QHash<QString, QPixmap> m_drawn;
};

} // namespace

QIcon SvgImage::menuIcon() const
{
    return QIcon(new MenuIconEngine(*this));
}

QIcon SvgImage::deferredMenuIcon(std::function<std::optional<SvgImage>()> load)
{
    return QIcon(new MenuIconEngine(std::move(load)));
}
