// The settings record as read from the user defaults: any bytes decode or not,
// never crash, and what decodes is written back to the same record.
#include "Settings/PreferencesStored.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto stored = Preferences::Stored::fromJson(bytes);
    if (!stored)
        return 0;
    const QByteArray written = QJsonDocument(stored->toJson()).toJson(QJsonDocument::Compact);
    const auto again = Preferences::Stored::fromJson(written);
    if (!again || !(*again == *stored))
        std::abort();
    return 0;
}
