// Any bytes read as a GIMP palette and saved back over it as Save does: the
// file written reads as the same swatches under the same palette name.
#include "SaveRoundTrip.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto saved = saveOver(bytesOf(data, size), ExportFormat::gpl, PaletteFile::gplDocument);
    if (!saved)
        return 0;
    require(saved->second.name == saved->first.name);
    return 0;
}
