// Picture files from outside: decoding, extraction and one-pixel reads must
// neither crash nor run away with memory, whatever the bytes.
#include "Platform/Modules.h"
#include "Services/ImagePalette.h"
#include "Services/PictureFile.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// Decodes the input as a picture, then runs palette extraction once per emphasis and two
// single-pixel reads on the result. Input that does not decode ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool modulesFound = [] {
        Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
        return true;
    }();
    (void)modulesFound;
    // Wraps the fuzzer's memory without copying it, so these bytes are valid only during this
    // call.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PictureFile::Decoded decoded = PictureFile::read(buffer, QStringLiteral("fuzz"));
    if (!decoded.ok())
        return 0;
    // The last byte picks a count from -4 to 35, so zero and negative requests occur too: 43 gives
    // 3 - 4 = -1.
    const int count = size > 0 ? int(data[size - 1] % 40) - 4 : 5;
    for (const auto emphasis : allCases<ImagePalette::Emphasis>())
        (void)ImagePalette::extract(decoded.picture, count, emphasis);
    (void)ImagePalette::colour(decoded.picture, {1.0, 1.0});
    (void)ImagePalette::colour(decoded.picture, {0.5, 0.25});
    ImagePalette::forget(decoded.picture);
    return 0;
}
