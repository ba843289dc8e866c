/*
 * Brings pictures to sRGB by two routes. Pictures whose colour space Qt understood go through
 * toSRGB. For the others, embeddedJpegProfile walks the JPEG segments to collect the raw ICC
 * profile, and convertThroughProfile runs the pixels through Little CMS with it. An empty profile
 * is refused there, so the result of the first can be passed straight to the second.
 */
#include "Services/PictureColorSpace.h"

#include <QColorSpace>
#include <QIODevice>

#include <lcms2.h>

#include <map>
#include <memory>

namespace PictureColorSpace {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

int readByte(QIODevice& device)
{
    // The cast to uchar keeps a 0xFF byte at 255; as a signed char it would read as -1, the value
    // for the end of the data.
    char c = 0;
    return device.getChar(&c) ? int(uchar(c)) : -1;
}

int readWord(QIODevice& device)
{
    const int high = readByte(device);
    const int low = readByte(device);
    return high < 0 || low < 0 ? -1 : (high << 8 | low);
}

// APP2 segments "ICC_PROFILE\0", sequence number (1-based), count, then data.
QByteArray scanJpeg(QIODevice& device)
{
    if (readWord(device) != 0xFFD8)
        return {};
    static const QByteArray tag("ICC_PROFILE\0", 12);
    std::map<int, QByteArray> chunks;
    int expected = 0;
    for (;;) {
        int marker = readByte(device);
        if (marker != 0xFF)
            break;
        // A marker may be padded with extra 0xFF bytes; the first other byte is its code.
        while (marker == 0xFF)
            marker = readByte(device);
        if (marker < 0 || marker == 0xD9 || marker == 0xDA) // end, or the image data begins
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        // The length counts its own two bytes: 16 means 14 bytes of payload follow, and less than
        // 2 cannot be valid.
        const int length = readWord(device);
        if (length < 2)
            break;
        const QByteArray payload = device.read(length - 2);
        if (payload.size() != length - 2)
            break;
        // The tag takes 12 bytes and the two numbers 2, so only a payload over 14 bytes carries
        // profile data.
        if (marker == 0xE2 && payload.size() > 14 && payload.startsWith(tag)) {
            const int sequence = uchar(payload[12]);
            expected = uchar(payload[13]);
            chunks[sequence] = payload.mid(14);
        }
    }
    QByteArray profile;
    // Chunks are joined by sequence number, not by file order. One missing number drops the whole
    // profile: with a count of 3 and only chunks 1 and 3 found, the result is empty.
    for (int s = 1; s <= expected; ++s) {
        const auto chunk = chunks.find(s);
        if (chunk == chunks.end())
            return {};
        profile += chunk->second;
    }
    return profile;
}

} // namespace

bool needsConversion(const QImage& picture)
{
    const QColorSpace space = picture.colorSpace();
    return space.isValid() && space != QColorSpace(QColorSpace::SRgb);
}

QImage toSRGB(QImage picture)
{
    if (needsConversion(picture))
        picture.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return picture;
}

QByteArray embeddedJpegProfile(QIODevice& device)
{
    if (device.isSequential() || !device.isReadable())
        return {};
    const qint64 start = device.pos();
    if (!device.seek(0))
        return {};
    QByteArray profile = scanJpeg(device);
    device.seek(start);
    return profile;
}

bool convertThroughProfile(QImage& picture, const QByteArray& profile)
{
    if (picture.isNull() || profile.isEmpty())
        return false;
    const Profile source(cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())));
    // The transform below reads the pixels as RGB, so a CMYK or grey profile cannot serve as its
    // source.
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData)
        return false;
    const Profile sRGB(cmsCreate_sRGBProfile());
    // QRgb words are B, G, R, A in memory on little-endian machines, A, R, G, B on big-endian ones.
    const cmsUInt32Number format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;
    const Transform transform(
        cmsCreateTransform(source.get(), format, sRGB.get(), format, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
    if (!transform || !sRGB)
        return false;

    // ARGB32 holds colours not multiplied by alpha, which the transform needs to read the true
    // components.
    const QImage::Format wanted = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Converted in place when the picture already has the layout (and is not shared).
    QImage converted = picture.format() == wanted ? picture : picture.convertToFormat(wanted);
    // Letting go of the caller's reference can leave `converted` as the only owner, so that bits()
    // need not copy the pixels.
    if (picture.format() == wanted)
        picture = QImage();
    if (converted.isNull())
        return false;
    uchar* bits = converted.bits();
    // bits() gives null when the copy it needed could not be allocated; a picture emptied above is
    // then handed back unchanged.
    if (!bits) {
        if (picture.isNull())
            picture = std::move(converted);
        return false;
    }
    cmsDoTransformLineStride(transform.get(), bits, bits, cmsUInt32Number(converted.width()),
                             cmsUInt32Number(converted.height()), cmsUInt32Number(converted.bytesPerLine()),
                             cmsUInt32Number(converted.bytesPerLine()), 0, 0);
    // With the tag set, needsConversion is false for the result, so it is not converted a second
    // time.
    converted.setColorSpace(QColorSpace(QColorSpace::SRgb));
    picture = std::move(converted);
    return true;
}

} // namespace PictureColorSpace
