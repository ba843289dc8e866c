// Any bytes read as Photoshop swatches and saved as Save does for a format
// it never writes back, as a colour list: the list reads as the same
// colours, each under its own key.
#include "SaveRoundTrip.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto swatches = PaletteFile::aco(bytesOf(data, size));
    if (!swatches)
        return 0;
    saveAsList(colorsOf(*swatches), namesOf(*swatches));
    return 0;
}
