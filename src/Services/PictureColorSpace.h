#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// Pictures are read as sRGB: every picture entering the program is turned
// into sRGB once, and readers of pixels convert what still carries another
// colour space. Qt converts the profiles it understands (RGB and grey with
// matrices and curves); Little CMS takes the RGB profiles Qt cannot read
// (table-based ones), for the JPEG files that embed them.
namespace PictureColorSpace {

// True when the picture carries a valid colour space other than sRGB.
[[nodiscard]] bool needsConversion(const QImage& picture);

// The picture in sRGB: itself when untagged or already sRGB, else converted
// (in place when `picture` holds the only reference to its pixels).
[[nodiscard]] QImage toSRGB(QImage picture);

// The ICC profile a JPEG stream embeds (its APP2 segments, in sequence), read
// from the device's start up to the image data; empty when there is none or
// the stream is not JPEG. The device's position is left where it was.
[[nodiscard]] QByteArray embeddedJpegProfile(QIODevice& device);

// Converts an RGB picture to sRGB through an RGB ICC profile with Little CMS
// (perceptual intent) and tags it sRGB. False, leaving the picture as it was,
// when the profile is not a usable RGB profile or memory runs out.
bool convertThroughProfile(QImage& picture, const QByteArray& profile);

} // namespace PictureColorSpace
