// Sampling: the picture reduced to a small premultiplied sRGB bitmap, then
// every opaque enough pixel read as OKLab.
#include "Services/ImagePaletteSteps.h"
#include "Services/PictureColorSpace.h"

#include <QColorSpace>

#include <algorithm>
#include <cstdint>

namespace ImagePalette {

namespace {

// Source index where each output index starts, plus the end: output o covers
// [edges[o], edges[o + 1]). Never empty, since the source is never smaller.
std::vector<int> boxEdges(int source, int output)
{
    std::vector<int> edges(std::size_t(output) + 1);
    for (int o = 0; o <= output; ++o)
        edges[std::size_t(o)] = int(qint64(o) * source / output);
    return edges;
}

enum class Layout { opaque, premultiplied, straight };

// Rows of the picture as 32-bit ARGB words. The layouts QImage decodes to
// most often are read in place; any other one is converted a strip at a time,
// so a large picture is never copied whole.
class RowReader {
public:
    explicit RowReader(const QImage& picture) : m_picture(picture)
    {
        switch (picture.format()) {
        case QImage::Format_RGB32:
            m_layout = Layout::opaque;
            break;
        case QImage::Format_ARGB32_Premultiplied:
            m_layout = Layout::premultiplied;
            break;
        case QImage::Format_ARGB32:
            m_layout = Layout::straight;
            break;
        default:
            m_layout = Layout::premultiplied;
            m_converts = true;
        }
    }

    [[nodiscard]] Layout layout() const { return m_layout; }

    // Null when a strip cannot be converted (out of memory).
    const QRgb* row(int y)
    {
        if (!m_converts)
            return reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
        if (m_strip.isNull() || y < m_stripTop || y >= m_stripTop + m_strip.height()) {
            constexpr int stripRows = 32;
            const int rows = std::min(stripRows, m_picture.height() - y);
            QImage view(m_picture.constScanLine(y), m_picture.width(), rows, m_picture.bytesPerLine(),
                        m_picture.format());
            view.setColorTable(m_picture.colorTable());
            m_strip = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            m_stripTop = y;
            if (m_strip.isNull())
                return nullptr;
        }
        return reinterpret_cast<const QRgb*>(m_strip.constScanLine(y - m_stripTop));
    }

private:
    const QImage& m_picture;
    Layout m_layout = Layout::premultiplied;
    bool m_converts = false;
    QImage m_strip;
    int m_stripTop = 0;
};

template<Layout layout>
inline QRgb premultipliedWord(QRgb p)
{
    if constexpr (layout == Layout::opaque)
        return p | 0xFF000000u;
    else if constexpr (layout == Layout::straight)
        return qPremultiply(p);
    else
        return p;
}

// Adds one source row into the per-column sums (A, R, G, B for each output column).
template<Layout layout>
void accumulate(const QRgb* line, const std::vector<int>& columns, std::vector<std::uint64_t>& sums)
{
    const std::size_t outputs = columns.size() - 1;
    for (std::size_t o = 0; o < outputs; ++o) {
        // A row of one box holds at most a few million pixels: 32 bits suffice.
        std::uint32_t a = 0, r = 0, g = 0, b = 0;
        for (int x = columns[o], end = columns[o + 1]; x < end; ++x) {
            const QRgb p = premultipliedWord<layout>(line[x]);
            a += p >> 24;
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
        std::uint64_t* s = &sums[o * 4];
        s[0] += a;
        s[1] += r;
        s[2] += g;
        s[3] += b;
    }
}

// Box filter: each output pixel is the rounded mean of the premultiplied
// source pixels of its box. Flat areas stay exactly their colour.
QImage reduce(const QImage& picture, int width, int height)
{
    if (width == picture.width() && height == picture.height())
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const std::vector<int> columns = boxEdges(picture.width(), width);
    const std::vector<int> rows = boxEdges(picture.height(), height);
    std::vector<std::uint64_t> sums(std::size_t(width) * 4);
    RowReader reader(picture);

    for (int oy = 0; oy < height; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = rows[std::size_t(oy)]; y < rows[std::size_t(oy) + 1]; ++y) {
            const QRgb* line = reader.row(y);
            if (!line)
                return {};
            switch (reader.layout()) {
            case Layout::opaque:
                accumulate<Layout::opaque>(line, columns, sums);
                break;
            case Layout::premultiplied:
                accumulate<Layout::premultiplied>(line, columns, sums);
                break;
            case Layout::straight:
                accumulate<Layout::straight>(line, columns, sums);
                break;
            }
        }
        const std::uint64_t boxRows = std::uint64_t(rows[std::size_t(oy) + 1] - rows[std::size_t(oy)]);
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < width; ++ox) {
            const std::uint64_t n =
                boxRows * std::uint64_t(columns[std::size_t(ox) + 1] - columns[std::size_t(ox)]);
            const std::uint64_t* s = &sums[std::size_t(ox) * 4];
            auto mean = [n](std::uint64_t sum) { return int((sum + n / 2) / n); };
            target[ox] = qRgba(mean(s[1]), mean(s[2]), mean(s[3]), mean(s[0]));
        }
    }
    out.setColorSpace(picture.colorSpace());
    return out;
}

} // namespace

std::optional<Pixels> sample(const QImage& picture, int side)
{
    if (picture.isNull() || side < 1)
        return std::nullopt;
    const int longest = std::max(picture.width(), picture.height());
    const double scale = std::min(double(side) / double(longest), 1.0);
    const int width = std::max(1, int(picture.width() * scale));
    const int height = std::max(1, int(picture.height() * scale));

    QImage bitmap = PictureColorSpace::toSRGB(reduce(picture, width, height));
    if (bitmap.isNull())
        return std::nullopt;
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap.convertTo(QImage::Format_ARGB32_Premultiplied);

    Pixels pixels;
    pixels.values.reserve(std::size_t(width) * std::size_t(height));
    pixels.points.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const double A = qAlpha(p) / 255.0;
            if (!(A > 0.5))
                continue;
            const double d = std::max(A, 0.0001);
            const TvColor c(qRed(p) / 255.0 / d, qGreen(p) / 255.0 / d, qBlue(p) / 255.0 / d, 1.0);
            pixels.values.push_back(c.oklab());
            pixels.points.emplace_back(double(x) / width, double(y) / height);
        }
    }
    return pixels;
}

} // namespace ImagePalette
