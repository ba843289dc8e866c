#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Pictures Qt's image plug-ins do not read: the first page of a PDF document
// (through QtPdf) and HEIC/HEIF pictures (through libheif). Both keep to
// the allocation limit of other pictures: a page is rendered at 144 dpi, or
// at the resolution whose pixels fit the limit; a HEIF picture is sized from
// its header first and refused when its decoded pixels would not fit.
// Encrypted, damaged or empty documents give a null picture.
namespace DocumentPictures {

struct Read {
    QImage picture;   // null when it could not be read
    QSize storedSize; // the page at 144 dpi, or the picture's own size; may be invalid
};

// "%PDF-" at the start.
[[nodiscard]] bool isPdf(const QByteArray& head);
// An ISO "ftyp" box that libheif says it can read.
[[nodiscard]] bool isHeif(const QByteArray& head);

// `limitMiB` as QImageReader::allocationLimit (0: none).
[[nodiscard]] Read readPdf(const QByteArray& data, int limitMiB);
[[nodiscard]] Read readHeif(const QByteArray& data, int limitMiB);

} // namespace DocumentPictures
