// Any bytes read as a colour list: never a crash; a list that reads is
// written and read back unchanged, and its colours are finite.
#include "Services/ColorList.h"
#include "Services/PaletteFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto swatches = PaletteFile::clr(bytes);
    if (swatches && swatches->isEmpty())
        std::abort();
    const auto list = ColorList::fromData(bytes, QStringLiteral("fuzz"));
    if (!list)
        return 0;
    for (const ColorList::Entry& entry : list->entries()) {
        const TvColor& c = entry.color;
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !(c.a >= 0 && c.a <= 1))
            std::abort();
    }
    // Written keys cannot hold NUL (it becomes U+FFFD), which may merge two keys.
    ColorList expected(list->name());
    for (const ColorList::Entry& entry : list->entries())
        expected.setColor(entry.color, QString(entry.key).replace(QChar(0), QChar::ReplacementCharacter));
    if (ColorList::fromData(list->data(), list->name()) != expected)
        std::abort();
    return 0;
}
