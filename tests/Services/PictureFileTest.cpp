/*
 * Checks how a picture, read from a path or an open device, is decoded within the allocation limit
 * of QImageReader, or fails with one fixed notice. Several tests paint a four-colour picture with
 * quarters(), store it through write() or a buffer, read it back and sample pixels well inside a
 * flat area. The profile and page tests build their input by hand: tableProfile() samples the
 * Adobe RGB profile into a table, withProfile() splices that into a JPEG, and onePagePdf() wraps
 * drawing commands in a document. The limit belongs to the whole process, so AllocationLimit
 * restores it at the end of a scope.
 */
#include "Services/PictureFile.h"
#include "Services/PictureColorSpace.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

// A picture with a few flat areas, so that lossy formats keep their colours.
QImage quarters(int width, int height)
{
    // RGB32 takes four bytes a pixel, the figure behind the size sums further down.
    QImage picture(width, height, QImage::Format_RGB32);
    // In a 64 × 48 picture pixel (5, 5) has x < 32 and y < 24, so it gets 0xFFC03020, the colour
    // the tests compare. They sample away from the borders between areas, where JPEG mixes
    // neighbouring colours.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             x < width / 2 ? (y < height / 2 ? 0xFFC03020 : 0xFF2040C0)
                                           : (y < height / 2 ? 0xFF30A040 : 0xFFF0F0F0));
    return picture;
}

QString write(const QTemporaryDir& dir, const QString& name, const QImage& picture, bool progressive = false)
{
    const QString path = dir.filePath(name);
    // The writer takes the format from the suffix of the name.
    QImageWriter writer(path);
    writer.setProgressiveScanWrite(progressive);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // returning QString. After a failed write the path is still returned.
    EXPECT_TRUE(writer.write(picture)) << name.toStdString() << ": " << writer.errorString().toStdString();
    // The writer is destroyed on return, which closes the file before the caller reads it.
    return path;
}

// Sets the limit, in MiB, for one scope. The destructor also runs when an ASSERT leaves a test
// early, so later tests in the process do not inherit a tiny limit.
class AllocationLimit {
public:
    // m_saved is initialised before the body runs, so it holds the old limit and not the new one.
    explicit AllocationLimit(int mib) : m_saved(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(mib);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_saved); }

private:
    int m_saved;
};

} // namespace

TEST(PictureFile, ReadsTheCommonFormats)
{
    QTemporaryDir dir;
    const QImage picture = quarters(64, 48);
    for (const char* suffix : {"png", "jpg", "tiff", "webp", "bmp"}) {
        SCOPED_TRACE(suffix);
        const QString name = QStringLiteral("picture.") + QLatin1String(suffix);
        const PictureFile::Decoded got = PictureFile::read(write(dir, name, picture));
        // ASSERT ends the whole test, not just this round, because the pixel checks below need a
        // decoded picture.
        ASSERT_TRUE(got.ok()) << got.message.toStdString();
        EXPECT_TRUE(got.message.isEmpty());
        EXPECT_EQ(got.picture.size(), QSize(64, 48));
        // Nothing is reduced here, so both sizes agree; they differ once the limit forces a
        // smaller decode.
        EXPECT_EQ(got.storedSize, QSize(64, 48));
        const QColor corner = got.picture.pixelColor(5, 5);
        // Lossy formats shift the values slightly, hence a tolerance of 6 instead of equality.
        EXPECT_NEAR(corner.red(), 0xC0, 6);
        EXPECT_NEAR(corner.green(), 0x30, 6);
        EXPECT_NEAR(corner.blue(), 0x20, 6);
    }
}

TEST(PictureFile, WhatIsNotAPictureGivesTheNotice)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cut PNG ends after the 8-byte signature, the 4-byte chunk length and the name IHDR, 16
    // bytes in all: it is recognisable as PNG but has no dimensions. Its length is given because
    // the bytes contain zeros, at which a plain C string would stop.
    const Case cases[] = {
        {"notes.png", "These are words, not pixels.\n"},
        {"empty.jpg", ""},
        {"cut.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the bytes, so the read by name below sees them.
        file.close();
        const PictureFile::Decoded got = PictureFile::read(file.fileName());
        EXPECT_FALSE(got.ok());
        EXPECT_EQ(got.message,
                  QString::fromLatin1(c.name) + QStringLiteral(" could not be read as an image"));
    }
    // A file that does not exist gives the same notice, with the bare file name and not the
    // folder.
    const PictureFile::Decoded missing = PictureFile::read(dir.filePath(QStringLiteral("gone.webp")));
    EXPECT_EQ(missing.message, QStringLiteral("gone.webp could not be read as an image"));
}

TEST(PictureFile, FormatIsTakenFromTheContent)
{
    QTemporaryDir dir;
    const QString path = write(dir, QStringLiteral("really.png"), quarters(20, 10));
    const QString misnamed = dir.filePath(QStringLiteral("misnamed.jpg"));
    ASSERT_TRUE(QFile::rename(path, misnamed));
    EXPECT_TRUE(PictureFile::read(misnamed).ok());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(quarters(30, 20).save(&buffer, "PNG"));
    // Opening again for reading puts the position back to the start, where the PNG signature is.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // The name has no suffix, so only the bytes can tell the format.
    const PictureFile::Decoded got = PictureFile::read(buffer, QStringLiteral("dropped"));
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.picture.size(), QSize(30, 20));
}

TEST(PictureFile, DecodedSizeKeepsWithinTheLimit)
{
    struct Case {
        const char* name;
        QSize stored;
        int bits;
        bool jpeg;
        int limit;
        QSize decoded;
    };
    // The limit of 128 MiB is 134,217,728 bytes. For 8000 × 6000 at 4 bytes, a JPEG at 7/8 still
    // needs 147,000,000 bytes and at 6/8 needs 108,000,000, so 6000 × 4500 is expected. Other
    // formats shrink by sqrt(134,217,728 / 192,000,000) = 0.836, giving 6688 × 5016 rounded down;
    // 6689 × 5017 would be over the limit. A row or column one pixel thick keeps that pixel and
    // gives up length alone: 134,217,728 / 4 = 33,554,432.
    const Case cases[] = {
        {"fits", {4000, 3000}, 32, true, 128, {4000, 3000}},
        {"48 MP JPEG in steps of eighths", {8000, 6000}, 32, true, 128, {6000, 4500}},
        {"odd JPEG sizes asked at the floor", {8003, 6005}, 32, true, 128, {6002, 4503}},
        {"too large even at one eighth", {80000, 60000}, 32, true, 128, {10000, 7500}},
        {"other formats scaled to fit", {8000, 6000}, 32, false, 128, {6688, 5016}},
        {"deeper pixels need more room", {6000, 4000}, 64, false, 128, {5016, 3344}},
        {"no limit", {80000, 60000}, 32, false, 0, {80000, 60000}},
        {"unknown size", {}, 32, false, 128, {}},
        {"one endless row", {2000000000, 1}, 32, false, 128, {33554432, 1}},
        {"one endless column", {1, 2000000000}, 32, false, 128, {1, 33554432}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize got = PictureFile::decodedSize(c.stored, c.bits, c.jpeg, c.limit);
        EXPECT_EQ(got, c.decoded);
        // JPEG is left out because one eighth is its smallest step and may still be over: 10000 ×
        // 7500 × 4 is 300,000,000 bytes. A limit of 0 means none, and an unknown size stays
        // invalid.
        if (got.isValid() && c.limit > 0 && !c.jpeg) {
            EXPECT_LE(qint64(got.width()) * got.height() * c.bits / 8, qint64(c.limit) << 20);
        }
    }
}

TEST(PictureFile, LargePicturesAreDecodedReducedOrRefused)
{
    QTemporaryDir dir;
    const QImage picture = quarters(1024, 768); // 3 MiB decoded
    const QString jpeg = write(dir, QStringLiteral("big.jpg"), picture);
    const QString png = write(dir, QStringLiteral("big.png"), picture);
    const QString tiff = write(dir, QStringLiteral("big.tiff"), picture);

    // Starts after the three files are written and covers each read below.
    const AllocationLimit limit(1);
    const PictureFile::Decoded fromJpeg = PictureFile::read(jpeg);
    ASSERT_TRUE(fromJpeg.ok());
    // At 5/8 the picture would be 640 × 480 × 4 = 1,228,800 bytes, over 1 MiB; at 4/8 it is
    // 786,432.
    EXPECT_EQ(fromJpeg.picture.size(), QSize(512, 384));
    EXPECT_EQ(fromJpeg.storedSize, QSize(1024, 768));

    const PictureFile::Decoded fromPng = PictureFile::read(png);
    ASSERT_TRUE(fromPng.ok());
    EXPECT_LE(fromPng.picture.sizeInBytes(), qsizetype(1) << 20);
    // Whole pixels cannot keep 4:3 exactly: 591 × 443, for example, gives 1.334, so a small
    // deviation is allowed.
    EXPECT_NEAR(double(fromPng.picture.width()) / fromPng.picture.height(), 1024.0 / 768, 0.01);

    // TIFF cannot decode reduced: it is refused rather than let past the limit.
    const PictureFile::Decoded fromTiff = PictureFile::read(tiff);
    EXPECT_FALSE(fromTiff.ok());
    EXPECT_EQ(fromTiff.message, QStringLiteral("big.tiff could not be read as an image"));
}

TEST(PictureFile, HostileProgressiveHeaderIsRefused)
{
    // A tiny progressive JPEG whose header claims 20000 x 20000 pixels: the
    // decoder would keep 1.2 GB of coefficients for it.
    QByteArray bytes;
    {
        // The inner scope ends the writer and the buffer before the bytes they wrote are patched.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(quarters(64, 64)));
    }
    // FF C2 marks the frame header of a progressive JPEG. A result of -1 would mean the writer
    // made a baseline file, and the patch below would hit the wrong bytes.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC2", 2));
    ASSERT_GT(sof, 0);
    // After the two marker bytes come a 2-byte length and a 1-byte precision, so the height is at
    // offset 5 and the width at 7. Both are big-endian: 20000 is 0x4E20, stored as 4E then 20.
    for (int i : {5, 7}) {
        bytes[sof + i] = char(20000 >> 8);
        bytes[sof + i + 1] = char(20000 & 0xFF);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PictureFile::Decoded got = PictureFile::read(buffer, QStringLiteral("huge.jpg"));
    EXPECT_FALSE(got.ok());
    // The size claimed by the header is reported even though decoding is refused. One eighth of
    // it, 2500 × 2500 × 4 = 25 MB, would be a modest result, so the size of the output alone does
    // not explain the refusal.
    EXPECT_EQ(got.storedSize, QSize(20000, 20000));
    EXPECT_EQ(got.message, QStringLiteral("huge.jpg could not be read as an image"));

    // An honest progressive picture still decodes.
    QTemporaryDir dir;
    EXPECT_TRUE(
        PictureFile::read(write(dir, QStringLiteral("progressive.jpg"), quarters(800, 600), true)).ok());
}

TEST(PictureFile, OtherColourSpacesComeBackAsSRGB)
{
    QTemporaryDir dir;
    QImage picture = quarters(32, 32);
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // Qt's own conversion of the corner colour serves as the reference, so no converted values are
    // written down here.
    const QRgb expected =
        QColorSpace(QColorSpace::AdobeRgb).transformationToColorSpace(QColorSpace::SRgb).map(0xFFC03020);
    // Guards the test itself: unconverted pixels could pass the tolerance of 6 only if red and
    // green were off by at most 12 together.
    ASSERT_GT(std::abs(qRed(expected) - 0xC0) + std::abs(qGreen(expected) - 0x30), 20);
    for (const char* suffix : {"png", "jpg", "tiff"}) {
        SCOPED_TRACE(suffix);
        const PictureFile::Decoded got =
            PictureFile::read(write(dir, QStringLiteral("wide.") + QLatin1String(suffix), picture));
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got.picture.colorSpace(), QColorSpace(QColorSpace::SRgb));
        const QColor corner = got.picture.pixelColor(4, 4);
        EXPECT_NEAR(corner.red(), qRed(expected), 6);
        EXPECT_NEAR(corner.green(), qGreen(expected), 6);
        EXPECT_NEAR(corner.blue(), qBlue(expected), 6);
    }
}

namespace {

// Builds a matrix profile from white point, primaries and gamma. The caller must close it.
cmsHPROFILE adobeRGB()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    // One curve serves all three channels, so it is freed once; the profile keeps its own copies.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

// Sampler callback for Little CMS, called for each grid point with the transform as its cargo. It
// converts one pixel of three 16-bit channels; returning 0 would stop the sampling.
cmsInt32Number throughTransform(const cmsUInt16Number in[], cmsUInt16Number out[], void* transform)
{
    cmsDoTransform(transform, in, out, 1);
    return 1;
}

// Adobe RGB as a table-based profile (no matrix, no curves): a kind Qt cannot read.
QByteArray tableProfile(int gridPoints)
{
    cmsHPROFILE adobe = adobeRGB();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(adobe, TYPE_RGB_16, lab, TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1); // v2 stores a bare CLUT as lut16
    cmsSetDeviceClass(p, cmsSigDisplayClass);
    cmsSetColorSpace(p, cmsSigRgbData);
    cmsSetPCS(p, cmsSigLabData);
    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 3, 3);
    // The table starts without values; the sampling step below fills it, and must do so before the
    // tag is written.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(gridPoints), 3, 3, nullptr);
    cmsStageSampleCLut16bit(clut, throughTransform, toLab, 0);
    // The pipeline owns the stage from here on, so freeing the pipeline frees the table too and
    // there is no separate call for it.
    cmsPipelineInsertStage(a2b, cmsAT_END, clut);
    cmsWriteTag(p, cmsSigAToB0Tag, a2b);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", "Table RGB");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, mlu);
    cmsUInt32Number size = 0;
    // Without a buffer this call only reports the size needed; the second call writes into bytes
    // of that size.
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsMLUfree(mlu);
    cmsPipelineFree(a2b);
    cmsCloseProfile(p);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(adobe);
    return bytes;
}

// The profile as APP2 segments right after the start of a JPEG stream.
QByteArray withProfile(const QByteArray& jpeg, const QByteArray& profile)
{
    // The length field has 16 bits and also counts itself and the 14 bytes before the data. A full
    // chunk gives 2 + 14 + 65505 = 65521, which fits into 65535.
    constexpr qsizetype room = 65519 - 14;
    // Rounds up, so a partly filled last chunk is counted; an empty profile gives no segments.
    const qsizetype count = (profile.size() + room - 1) / room;
    QByteArray segments;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray chunk = profile.mid(i * room, room);
        const qsizetype length = 2 + 14 + chunk.size();
        segments += QByteArray("\xFF\xE2", 2);
        segments += char(length >> 8);
        segments += char(length & 0xFF);
        // The explicit 12 keeps the terminating zero, which is part of the identifier.
        segments += QByteArray("ICC_PROFILE\0", 12);
        // Chunk numbers start at 1. Number and count take one byte each, so 255 segments is the
        // most this layout can express.
        segments += char(i + 1);
        segments += char(count);
        segments += chunk;
    }
    // The first two bytes are the start marker, which must stay in front of the new segments.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

} // namespace

TEST(PictureFile, TableProfilesQtCannotReadGoThroughLittleCMS)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // Full quality keeps the JPEG's own error small, which allows the tighter tolerance of 4
        // below.
        writer.setQuality(100);
        ASSERT_TRUE(writer.write(quarters(32, 32)));
    }
    // What the corner colour is in sRGB, straight from the matrix profile.
    cmsHPROFILE adobe = adobeRGB();
    cmsHPROFILE sRGB = cmsCreate_sRGBProfile();
    cmsHTRANSFORM toSRGB =
        cmsCreateTransform(adobe, TYPE_RGB_8, sRGB, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    const uchar stored[3] = {0xC0, 0x30, 0x20};
    uchar expected[3] = {};
    cmsDoTransform(toSRGB, stored, expected, 1);
    cmsDeleteTransform(toSRGB);
    cmsCloseProfile(sRGB);
    cmsCloseProfile(adobe);

    for (const int grid : {17, 33}) { // 33 points need several segments
        SCOPED_TRACE(grid);
        const QByteArray profile = tableProfile(grid);
        // Three 16-bit outputs a grid point make 6 bytes: 17 points a side need 29,478 bytes and
        // fit one segment, 33 need 215,622 and take four.
        ASSERT_GT(profile.size(), grid * grid * grid * 6);
        ASSERT_FALSE(QColorSpace::fromIccProfile(profile).isValid())
            << "Qt reads it: the fallback is not exercised";
        QByteArray tagged = withProfile(jpeg, profile);
        QBuffer buffer(&tagged);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(PictureColorSpace::embeddedJpegProfile(buffer), profile);
        // The buffer is not rewound after the profile lookup, so this also checks that the two
        // calls work one after the other on one device.
        const PictureFile::Decoded got = PictureFile::read(buffer, QStringLiteral("table.jpg"));
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got.picture.colorSpace(), QColorSpace(QColorSpace::SRgb));
        const QColor corner = got.picture.pixelColor(4, 4);
        EXPECT_NEAR(corner.red(), expected[0], 4);
        EXPECT_NEAR(corner.green(), expected[1], 4);
        EXPECT_NEAR(corner.blue(), expected[2], 4);
    }
}

TEST(PictureFile, APdfShowsItsFirstPageAndHeifPicturesAreRead)
{
    const QString data = QStringLiteral(TAVELO_TEST_DATA "/pictures/");
    // A page of 40 × 20 points, red then blue, at 144 dpi.
    const PictureFile::Decoded page = PictureFile::read(data + QStringLiteral("page.pdf"));
    ASSERT_TRUE(page.ok()) << page.message.toStdString();
    EXPECT_EQ(page.picture.size(), QSize(80, 40));
    EXPECT_EQ(page.storedSize, QSize(80, 40));
    EXPECT_EQ(QColor(page.picture.pixel(10, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(page.picture.pixel(70, 20)), QColor(Qt::blue));

    const PictureFile::Decoded heic = PictureFile::read(data + QStringLiteral("small.heic"));
    ASSERT_TRUE(heic.ok()) << heic.message.toStdString();
    EXPECT_EQ(heic.picture.size(), QSize(16, 12));

    // Told apart by content, not by name.
    QFile file(data + QStringLiteral("page.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(PictureFile::read(file, QStringLiteral("scan.png")).ok());
}

TEST(PictureFile, LockedDamagedOrEmptyDocumentsGiveTheNotice)
{
    const QString data = QStringLiteral(TAVELO_TEST_DATA "/pictures/");
    QTemporaryDir dir;
    // Copies the first bytes of a test file into the temporary folder and returns the new path.
    // Both files close when the lambda returns, so the shortened copy is complete before it is
    // read.
    auto cut = [&](const QString& from, qsizetype keep, const QString& name) {
        QFile in(data + from);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(keep));
        return out.fileName();
    };
    const QString paths[] = {
        data + QStringLiteral("locked.pdf"),                                // a password to open
        data + QStringLiteral("no-pages.pdf"),                              // nothing to show
        cut(QStringLiteral("page.pdf"), 40, QStringLiteral("cut.pdf")),     // damaged
        cut(QStringLiteral("small.heic"), 120, QStringLiteral("cut.heic")), // damaged
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const PictureFile::Decoded got = PictureFile::read(path);
        EXPECT_FALSE(got.ok());
        EXPECT_EQ(got.message, QFileInfo(path).fileName() + QStringLiteral(" could not be read as an image"));
    }
}

namespace {

// A PDF of one page, `width` × `height` points, drawn by `content`.
QByteArray onePagePdf(int width, int height, const QByteArray& content)
{
    // There is no cross-reference table, so a reader has to find the objects by scanning. The
    // length is computed from content and leaves out the line break before endstream.
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
           QByteArray::number(width) + " " + QByteArray::number(height) +
           "] /Contents 4 0 R >> endobj\n"
           "4 0 obj << /Length " +
           QByteArray::number(content.size()) + " >> stream\n" + content +
           "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

} // namespace

TEST(PictureFile, WhatAPageLeavesUnpaintedIsWhitePaper)
{
    // A page of 40 × 20 points with only its left half painted.
    QByteArray pdf = onePagePdf(40, 20, "1 0 0 rg 0 0 20 20 re f");
    QBuffer buffer(&pdf);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const PictureFile::Decoded got = PictureFile::read(buffer, QStringLiteral("half.pdf"));
    ASSERT_TRUE(got.ok()) << got.message.toStdString();
    ASSERT_EQ(got.picture.size(), QSize(80, 40));
    EXPECT_EQ(got.picture.pixel(10, 20), QColor(Qt::red).rgba());
    // Pixel 70 is point 35, beyond the painted 20. Comparing rgba() includes alpha, so a
    // transparent pixel would fail as well as a black one.
    EXPECT_EQ(got.picture.pixel(70, 20), QColor(Qt::white).rgba());
}

TEST(PictureFile, APageLargerThanTheLimitIsRenderedSmaller)
{
    // A poster of 20 × 20 inches: 2880 × 2880 at 144 dpi, 31.6 MiB; the limit is 16.
    QByteArray pdf = onePagePdf(1440, 1440, "0 1 0 rg 0 0 1440 1440 re f");
    QBuffer buffer(&pdf);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    AllocationLimit limit(16);
    const PictureFile::Decoded got = PictureFile::read(buffer, QStringLiteral("poster.pdf"));
    ASSERT_TRUE(got.ok()) << got.message.toStdString();
    // The stored size stays that of the full 144 dpi page, whatever was rendered.
    EXPECT_EQ(got.storedSize, QSize(2880, 2880));
    EXPECT_LE(qint64(got.picture.sizeInBytes()), qint64(16) << 20);
    // At 4 bytes a pixel 16 MiB holds 2048 × 2048, so a width above 1000 shows the page was not
    // shrunk far more than needed.
    EXPECT_GT(got.picture.width(), 1000);
    EXPECT_EQ(QColor(got.picture.pixel(got.picture.width() / 2, got.picture.height() / 2)),
              QColor(Qt::green));
}
