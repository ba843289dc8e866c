/*
 * Serves symbol pixmaps from a hash, then from the coverage drawn at build time, and turns to the
 * SVG only when neither has the pixel size asked for. paint() goes through pixmap() with the
 * painter's own device ratio, so both share one set of entries.
 */
#include "Views/Kit/Images/SymbolCache.h"

#include "Views/Kit/Images/DrawnSymbols.h"
#include "Views/Kit/Images/SymbolImage.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

struct Key {
    QString name;
    int width = 0;
    int height = 0;
    QRgb tint = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.width, key.height, key.tint);
}

// A few hundred entries at most: names × sizes × the theme's tints.
constexpr qsizetype cacheLimit = 512;

} // namespace

QPixmap SymbolCache::pixmap(const QString& name, QSizeF size, const QColor& tint, qreal dpr)
{
    static QHash<Key, QPixmap> cache;
    static QHash<QString, std::optional<SvgImage>> images;
    // Sides are rounded up as templatePixmap() expects, or it would refuse the entry: 15 points at
    // 1.5 are 22.5, so 23 pixels.
    const Key key{name, int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)), tint.rgba()};
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    // The symbols windows show as they open were drawn when the program was built.
    if (const auto file = SymbolImage::fileFor(name)) {
        if (const DrawnSymbols::Entry* drawn = DrawnSymbols::find(*file, QSize(key.width, key.height))) {
            QPixmap pixmap = SvgImage::templatePixmap(drawn->coverage(), QSize(drawn->width, drawn->height),
                                                      tint, size, dpr);
            if (!pixmap.isNull()) {
                // At 512 entries the whole hash is emptied; pixmaps already handed out share their
                // data and stay valid.
                if (cache.size() >= cacheLimit)
                    cache.clear();
                cache.insert(key, pixmap);
                return pixmap;
            }
        }
    }
    // A name without an image is kept as an empty optional, so its file is not looked for again.
    auto image = images.constFind(name);
    if (image == images.cend())
        image = images.insert(name, SymbolImage::named(name));
    if (!*image)
        return {};
    if (cache.size() >= cacheLimit)
        cache.clear();
    QPixmap drawn = (*image)->pixmap(tint, size, dpr);
    cache.insert(key, drawn);
    return drawn;
}

void SymbolCache::paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& tint)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap drawn = pixmap(name, box.size(), tint, dpr);
    // The source rectangle is in the pixmap's pixels, the box in the painter's units.
    if (!drawn.isNull())
        painter.drawPixmap(box, drawn, QRectF(drawn.rect()));
}
