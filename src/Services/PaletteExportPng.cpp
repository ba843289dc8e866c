// The PNG of a palette's squares, and the encoder that compresses it on
// several threads.
#include "Services/PaletteExportParts.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QThread>

#include <zlib.h>

#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

QColor opaqueWhite(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// The same picture with a colour table, when it has at most 256 colours (a
// palette of flat squares nearly always has): a third of the pixel data for
// the encoder, which dominates the time, and the same pixels decoded.
std::optional<QImage> withColourTable(const QImage& image)
{
    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return std::nullopt;
    QHash<QRgb, uchar> index;
    QList<QRgb> table;
    const qsizetype rowBytes = qsizetype(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        uchar* line = out.scanLine(y);
        if (y > 0 && std::memcmp(in, image.constScanLine(y - 1), size_t(rowBytes)) == 0) {
            std::memcpy(line, out.constScanLine(y - 1), size_t(image.width())); // rows repeat
            continue;
        }
        QRgb last = 0;
        uchar lastIndex = 0;
        for (int x = 0; x < image.width(); ++x, in += 3) {
            const QRgb pixel = qRgb(in[0], in[1], in[2]);
            if (x == 0 || pixel != last) { // squares are runs of one colour
                last = pixel;
                auto found = index.constFind(last);
                if (found == index.constEnd()) {
                    if (table.size() == 256)
                        return std::nullopt;
                    found = index.insert(last, uchar(table.size()));
                    table.append(last);
                }
                lastIndex = *found;
            }
            line[x] = lastIndex;
        }
    }
    out.setColorTable(table);
    return out;
}

// Runs deflate over what `z` holds, growing `out` as it fills.
bool deflateInto(z_stream& z, QByteArray& out, qsizetype& used, int flush)
{
    for (;;) {
        if (out.size() - used < 16 * 1024)
            out.resize(std::max<qsizetype>(out.size() * 2, used + 64 * 1024));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        z.avail_out = uInt(std::min<qsizetype>(out.size() - used, std::numeric_limits<uInt>::max()));
        const int result = deflate(&z, flush);
        used = qsizetype(reinterpret_cast<char*>(z.next_out) - out.data());
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END)
                return true;
            continue;
        }
        if (z.avail_in == 0 && z.avail_out != 0)
            return true;
    }
}

// One run of rows, filtered and deflated on its own.
struct DeflatedRows {
    QByteArray bytes;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

// Rows [first, last) of `rgb`, each as its difference from the row above (the
// first row of the picture as it is), deflated as raw data that ends on a
// byte boundary, or as the end of the stream when `final`.
DeflatedRows deflateRows(const QImage& rgb, int first, int last, bool final)
{
    DeflatedRows piece;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray line(rowBytes + 1, Qt::Uninitialized);
    auto* filtered = reinterpret_cast<uchar*>(line.data());
    qsizetype used = 0;
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        const uchar* row = rgb.constScanLine(y);
        if (y == 0) {
            filtered[0] = 0; // None
            std::memcpy(filtered + 1, row, size_t(rowBytes));
        } else {
            filtered[0] = 2; // Up
            const uchar* above = rgb.constScanLine(y - 1);
            for (qsizetype x = 0; x < rowBytes; ++x)
                filtered[x + 1] = uchar(row[x] - above[x]);
        }
        piece.adler = adler32_z(piece.adler, filtered, size_t(line.size()));
        piece.length += uLong(line.size());
        z.next_in = filtered;
        z.avail_in = uInt(line.size());
        ok = deflateInto(z, piece.bytes, used, Z_NO_FLUSH);
    }
    ok = ok && deflateInto(z, piece.bytes, used, final ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    piece.bytes.truncate(used);
    piece.ok = ok;
    return piece;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4).append(data);
    appendBigEndian(out, quint32(crc32_z(0, reinterpret_cast<const Bytef*>(out.constData() + start),
                                         size_t(out.size() - start))));
}

// An 8-bit sRGB PNG of the picture. Its compression, nearly all of the time,
// runs on several threads as parallel gzip does it: the rows are cut into
// runs, each deflated on its own, and the pieces joined into one stream. Each
// row is stored as its difference from the row above, which turns the
// repeated rows of the squares into zeros.
std::optional<QByteArray> encodeOpaquePNG(const QImage& rgb)
{
    if (rgb.format() != QImage::Format_RGB888 || rgb.isNull())
        return std::nullopt;
    const int height = rgb.height();
    const int runs = std::clamp(std::min(QThread::idealThreadCount(), height / 8), 1, 16);
    const auto firstRow = [height, runs](int run) { return int(qint64(height) * run / runs); };
    // Threads of its own, joined before the pieces are read: a burst of a few
    // milliseconds, not worth queueing behind the pool's longer tasks.
    std::vector<DeflatedRows> pieces(static_cast<std::size_t>(runs));
    const auto deflateRun = [&rgb, &pieces, firstRow, runs](int run) {
        pieces[std::size_t(run)] = deflateRows(rgb, firstRow(run), firstRow(run + 1), run + 1 == runs);
    };
    std::vector<std::thread> helpers;
    for (int run = 1; run < runs; ++run) {
        try {
            helpers.emplace_back(deflateRun, run);
        } catch (const std::system_error&) {
            deflateRun(run); // no thread to be had: this one does it
        }
    }
    deflateRun(0);
    for (std::thread& helper : helpers)
        helper.join();

    QByteArray stream("\x78\x01", 2); // deflate, 32 KiB window, no dictionary
    uLong adler = 1;
    for (const DeflatedRows& piece : pieces) {
        if (!piece.ok)
            return std::nullopt;
        stream.append(piece.bytes);
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.length));
    }
    appendBigEndian(stream, quint32(adler));
    if (stream.size() > std::numeric_limits<qint32>::max())
        return std::nullopt;

    QByteArray header;
    appendBigEndian(header, quint32(rgb.width()));
    appendBigEndian(header, quint32(height));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "sRGB", QByteArray(1, '\0')); // perceptual
    appendChunk(out, "IDAT", stream);
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace

std::optional<QByteArray> png(const QList<Entry>& entries)
{
    constexpr int side = 160;
    constexpr int cell = 16;
    if (entries.isEmpty() || entries.size() > std::numeric_limits<int>::max() / side)
        return std::nullopt;
    // Every pixel ends opaque (translucent squares lie on their checkerboard),
    // so the squares are drawn straight into the RGB pixels the encoder takes:
    // no second copy of a picture that can be tens of megabytes. The squares
    // cover the picture, so it needs no fill first.
    QImage image(side * int(entries.size()), side, QImage::Format_RGB888);
    if (image.isNull())
        return std::nullopt;
    {
        QPainter painter(&image);
        for (int i = 0; i < int(entries.size()); ++i) {
            const TvColor& c = entries[i].color;
            const QRect square(side * i, 0, side, side);
            if (c.a < 0.999) {
                painter.fillRect(square, opaqueWhite(0.97));
                // Column plus row odd, rows counted from the square's bottom.
                for (int row = 0; row < side / cell; ++row) {
                    for (int column = 0; column < side / cell; ++column) {
                        if ((column + row) % 2 == 1)
                            painter.fillRect(square.left() + column * cell, side - (row + 1) * cell, cell,
                                             cell, opaqueWhite(0.78));
                    }
                }
            }
            auto unit = [](double v) { return float(v >= 0 ? std::min(v, 1.0) : 0.0); };
            painter.fillRect(square, QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a)));
        }
    }
    if (const auto indexed = withColourTable(image)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(*indexed))
            return std::nullopt;
        return bytes;
    }
    return encodeOpaquePNG(image);
}

} // namespace PaletteExport
