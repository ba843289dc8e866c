#pragma once

#include "Model/TvColor.h"
#include "Services/KeyedArchive.h"
#include "Services/KeyedArchiveWriter.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <memory>
#include <optional>

// NSColor as the Apple platform archives it in a keyed archive, read into and
// written from TvColor (extended sRGB).
namespace ArchivedColor {

// Reads archived colours of one archive. Understands colours in a colour
// space given by an ICC profile ("NSComponents" with "NSCustomColorSpace":
// sRGB and extended sRGB as they stand, other RGB matrix-shaper profiles
// such as Display P3 converted unbounded, grey and CMYK profiles through
// Little CMS), and the older forms by "NSColorSpace" number: calibrated RGB
// (the platform's Generic RGB, converted), device RGB (taken as sRGB),
// calibrated white (gamma 2.2 grey), device white, device CMYK, and a
// catalogue colour's stored value. Red, green and blue come out unclamped,
// alpha clamped to 0...1; a value that is not a finite number, an unknown
// space or a damaged record gives nothing.
class Reader {
public:
    explicit Reader(const KeyedArchive& archive);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // `otherSpace`, when given, tells whether the colour was converted from
    // a space other than sRGB (device RGB counts as sRGB): a write gives it
    // in sRGB.
    std::optional<TvColor> color(plist_t object, bool* otherSpace = nullptr);

private:
    struct Space;
    std::optional<TvColor> color(plist_t object, int depth);
    std::optional<TvColor> fromCustomSpace(plist_t object);
    const Space& space(plist_t spaceObject);

    const KeyedArchive& m_archive;
    bool m_otherSpace = false; // of the colour read last
    QHash<QByteArray, std::shared_ptr<const Space>> m_byProfile; // by ICC bytes
    QHash<plist_t, std::shared_ptr<const Space>> m_byObject;
};

// Writes colours into one archive as the platform writes an extended-sRGB
// NSColor: the components unchanged over an sRGB profile (one colour-space
// object shared by all), plus the calibrated-RGB fallback older readers take.
// A component that is not a finite number is written as 0.
class Writer {
public:
    explicit Writer(KeyedArchiveWriter& archive);
    // Appends one colour; returns its UID.
    std::uint64_t color(const TvColor& color);

private:
    KeyedArchiveWriter& m_archive;
    std::optional<std::uint64_t> m_space;
};

} // namespace ArchivedColor
