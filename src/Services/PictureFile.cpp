#include "Services/PictureFile.h"

#include "Platform/FileNames.h"
#include "Services/DocumentPictures.h"
#include "Services/PictureColorSpace.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace PictureFile {

namespace {

qint64 bytesFor(qint64 width, qint64 height, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

// libjpeg keeps every coefficient of a progressive picture in memory, whatever
// size it is decoded at: about six bytes a pixel, so a few hundred bytes of
// file can declare a picture that takes gigabytes. JPEGMEM caps that working
// memory (libjpeg then refuses the picture); a value set by the user stands.
void capJpegMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int limit = QImageReader::allocationLimit();
        if (limit > 0 && !qEnvironmentVariableIsSet("JPEGMEM"))
            qputenv("JPEGMEM", QByteArray::number(qint64(limit) * 4) + 'M');
    });
}

Decoded failure(const QString& name, QSize stored)
{
    return {QImage(), name + QStringLiteral(" could not be read as an image"), stored};
}

} // namespace

QSize decodedSize(QSize stored, int bitsPerPixel, bool jpeg, int limitMiB)
{
    if (stored.isEmpty() || limitMiB <= 0)
        return stored;
    const qint64 budget = qint64(limitMiB) << 20;
    const qint64 width = stored.width();
    const qint64 height = stored.height();
    auto fits = [&](qint64 w, qint64 h) { return bytesFor(w, h, bitsPerPixel) <= budget; };
    if (fits(width, height))
        return stored;

    if (jpeg) {
        // The decoder reduces by m/8 while decoding; it decodes at ceil(size x m/8)
        // and asking for the floor makes it choose m itself.
        for (int m = 7; m >= 1; --m) {
            if (fits((width * m + 7) / 8, (height * m + 7) / 8))
                return {int(std::max<qint64>(1, width * m / 8)), int(std::max<qint64>(1, height * m / 8))};
        }
        // Too large even at 1/8: the reader refuses it.
        return {int(std::max<qint64>(1, width / 8)), int(std::max<qint64>(1, height / 8))};
    }
    // Both sides by the same factor; a side that cannot shrink below one pixel
    // leaves the other to make up the difference.
    const double scale = std::sqrt(double(budget) / double(bytesFor(width, height, bitsPerPixel)));
    const qint64 h = std::clamp<qint64>(qint64(double(height) * scale), 1, height);
    qint64 w = std::clamp<qint64>(qint64(double(width) * scale), 1, width);
    w = std::max<qint64>(1, std::min(w, budget / h / 4 * 32 / bitsPerPixel));
    const qint64 rowBytes = bytesFor(w, 1, bitsPerPixel);
    return {int(w), int(std::min(h, budget / rowBytes))};
}

Decoded read(QIODevice& device, const QString& name)
{
    capJpegMemory();
    // PDF documents (their first page) and HEIF pictures have readers of their own.
    const QByteArray head = device.peek(64);
    const bool pdf = DocumentPictures::isPdf(head);
    if (pdf || DocumentPictures::isHeif(head)) {
        const QByteArray data = device.readAll();
        const int limit = QImageReader::allocationLimit();
        DocumentPictures::Read read =
            pdf ? DocumentPictures::readPdf(data, limit) : DocumentPictures::readHeif(data, limit);
        if (read.picture.isNull())
            return failure(name, read.storedSize);
        return {std::move(read.picture), QString(), read.storedSize};
    }
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    // Asked before reading: the reader forgets the format it found once it has read.
    const bool jpeg = reader.format() == "jpeg";
    const QSize stored = reader.size();
    if (!stored.isEmpty()) {
        const QImage::Format format = reader.imageFormat();
        const int bits = format == QImage::Format_Invalid
                             ? 32
                             : std::max(8, int(QImage::toPixelFormat(format).bitsPerPixel()));
        const QSize size = decodedSize(stored, bits, jpeg, QImageReader::allocationLimit());
        if (size != stored)
            reader.setScaledSize(size);
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return failure(name, stored);
    if (picture.colorSpace().isValid()) {
        picture = PictureColorSpace::toSRGB(std::move(picture));
    } else if (jpeg) {
        // A profile Qt could not read may still be one Little CMS can use.
        PictureColorSpace::convertThroughProfile(picture, PictureColorSpace::embeddedJpegProfile(device));
    }
    if (picture.isNull())
        return failure(name, stored);
    return {std::move(picture), QString(), stored};
}

Decoded read(const QString& path)
{
    const QString name = FileNames::shown(QFileInfo(path).fileName());
    // Opened by its own bytes: Qt would open the name it decodes.
    const int fd = ::open(FileNames::native(path).constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return failure(name, QSize());
    }
    return read(file, name);
}

} // namespace PictureFile
