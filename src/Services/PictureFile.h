#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Decoding of picture files (any format Qt's image plug-ins read: PNG, JPEG,
// GIF, BMP, TIFF, WebP, ...; HEIC/HEIF; the first page of a PDF document),
// the first image of the file.
//
// Qt's allocation limit (QImageReader::allocationLimit) stays in force: the
// size is read from the header first, and a picture whose decoded pixels would
// exceed the limit is decoded reduced to fit it, where the format can decode
// reduced (JPEG, PNG); otherwise it is refused. The JPEG decoder's own working
// memory is capped as well (at four times the limit), so that a small file
// declaring a huge progressive picture cannot exhaust memory. The picture
// comes back in sRGB.
namespace PictureFile {

struct Decoded {
    QImage picture;   // null when the file could not be read
    QString message;  // when it could not: "<name> could not be read as an image"
    QSize storedSize; // the size the file declares (before any reduction); may be invalid

    [[nodiscard]] bool ok() const { return !picture.isNull(); }
};

// `name` is the file's name as shown (its last path component).
[[nodiscard]] Decoded read(QIODevice& device, const QString& name);
[[nodiscard]] Decoded read(const QString& path);

// The size a picture of `stored` pixels is decoded at: itself when it fits the
// allocation limit (in MiB, 0 for none) at `bitsPerPixel`, else reduced to fit,
// in steps of 1/8 for JPEG. Exposed for tests.
[[nodiscard]] QSize decodedSize(QSize stored, int bitsPerPixel, bool jpeg, int limitMiB);

} // namespace PictureFile
