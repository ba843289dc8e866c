/*
 * Picks a few representative colours from a picture and reads the colour at a single point. An
 * extraction samples the picture, clusters the samples, selects groups and sorts them by rank. The
 * samples of the last picture stay in one slot, keyed by QImage::cacheKey, until another picture
 * replaces them or forget drops them.
 */
#include "Services/ImagePalette.h"

#include "Services/ImagePaletteSteps.h"
#include "Services/PictureColorSpace.h"

#include <algorithm>
#include <cmath>

namespace ImagePalette {

namespace {

struct LastSample {
    qint64 key = 0;
    Pixels pixels;
};

// One slot, main thread only: an extraction with another count or emphasis
// asks for the same picture again and should not sample it again.
std::optional<LastSample>& lastSample()
{
    static std::optional<LastSample> slot;
    return slot;
}

QString thousandths(double v)
{
    // The cast cuts off rather than rounds: 0.4567 gives "456".
    return QString::number(static_cast<qint64>(v * 1000));
}

} // namespace

QString Extracted::id() const
{
    return color.hex() + QLatin1Char('@') + thousandths(point.x()) + QLatin1Char(',') +
           thousandths(point.y());
}

size_t qHash(const Extracted& value, size_t seed) noexcept
{
    return qHashMulti(seed, value.color, value.share, value.point.x(), value.point.y(), value.swatchID,
                      value.isOwn);
}

std::vector<Extracted> extract(const QImage& picture, int count, Emphasis emphasis)
{
    // Nothing can be chosen from fewer than one colour; absorption would have
    // no group to give the rest to.
    if (count < 1)
        return {};

    auto& slot = lastSample();
    // The cache key changes when a picture's pixels are modified, so an edited picture is sampled
    // afresh.
    if (!slot || slot->key != picture.cacheKey() || picture.isNull()) {
        std::optional<Pixels> fresh = sample(picture, 160);
        if (!fresh)
            return {};
        slot = LastSample{picture.cacheKey(), std::move(*fresh)};
    }
    const Pixels& pixels = slot->pixels;
    const auto n = static_cast<qint64>(pixels.values.size());
    if (n == 0)
        return {};

    // Three clusters for each wanted colour, at least 12 and at most one per sample: a count of 3
    // gives 12, a count of 6 gives 18, but only 10 when there are 10 samples.
    const qint64 k = std::min(std::max(3 * qint64(count), qint64(12)), n);
    std::vector<Group> chosen = select(cluster(pixels, int(k)), count, emphasis, int(n));

    std::vector<std::pair<std::array<int, 3>, const Group*>> ordered;
    ordered.reserve(chosen.size());
    // The pointers refer into chosen, which must not grow or be reordered from here on.
    for (const Group& g : chosen)
        ordered.emplace_back(rank(g, double(n)), &g);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });

    std::vector<Extracted> out;
    out.reserve(ordered.size());
    for (const auto& [keys, g] : ordered)
        out.push_back({g->colour, double(g->size) / double(n), g->point, QUuid::createUuid(), false});
    return out;
}

std::optional<TvColor> colour(const QImage& picture, QPointF point)
{
    if (picture.isNull())
        return std::nullopt;
    // NaN and negatives give 0; 1 reaches the last pixel rather than stopping
    // a thousandth short of it.
    auto index = [](double v, int extent) {
        const double unit = v >= 0 ? std::min(v, 1.0) : 0.0;
        // In a picture 200 pixels wide, 0.5 gives column 100, and 1 gives 200, which is brought
        // back to 199.
        return std::min(int(std::floor(extent * unit)), extent - 1);
    };
    const int c = index(point.x(), picture.width());
    const int r = index(point.y(), picture.height());

    // Cutting out the pixel first means one pixel is converted, not the whole picture.
    QImage pixel = PictureColorSpace::toSRGB(picture.copy(c, r, 1, 1));
    if (pixel.isNull())
        return std::nullopt;
    pixel.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (pixel.isNull())
        return std::nullopt;
    const QRgb p = reinterpret_cast<const QRgb*>(pixel.constScanLine(0))[0];
    const double A = qAlpha(p) / 255.0;
    if (A <= 0.01)
        return std::nullopt;
    // Dividing by alpha undoes the premultiplication: a stored red of 64 at alpha 128 gives 0.5.
    // The test above keeps the divisor away from zero.
    return TvColor(qRed(p) / 255.0 / A, qGreen(p) / 255.0 / A, qBlue(p) / 255.0 / A, 1.0);
}

void forget(const QImage& picture)
{
    auto& slot = lastSample();
    // Samples of another picture stay in the slot.
    if (slot && slot->key == picture.cacheKey())
        slot.reset();
}

} // namespace ImagePalette
