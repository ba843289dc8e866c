// Any bytes read as a palette of this format: never a crash, and a list when
// one comes is never empty.
#include "Services/PaletteFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto swatches = PaletteFile::gpl(bytes);
    if (swatches && swatches->isEmpty())
        std::abort();
    return 0;
}
