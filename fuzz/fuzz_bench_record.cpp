// The Bench's record as read from the user defaults: any bytes decode or not,
// never crash, and what decodes is written back to the same record.
#include "Bench/BenchStored.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto stored = Bench::Stored::decode(bytes);
    if (!stored)
        return 0;
    const auto written = stored->encode();
    if (!written)
        std::abort(); // a decoded record holds only finite numbers
    const auto again = Bench::Stored::decode(*written);
    if (!again || !(*again == *stored))
        std::abort();
    return 0;
}
