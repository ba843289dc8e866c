#pragma once

#include <QImage>

// Pictures are read as sRGB: every picture entering the program is turned
// into sRGB once, and readers of pixels convert what still carries another
// colour space.
namespace PictureColorSpace {

// True when the picture carries a valid colour space other than sRGB.
[[nodiscard]] bool needsConversion(const QImage& picture);

// The picture in sRGB: itself when untagged or already sRGB, else converted
// (in place when `picture` holds the only reference to its pixels).
[[nodiscard]] QImage toSRGB(QImage picture);

} // namespace PictureColorSpace
