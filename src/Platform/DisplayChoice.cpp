/*
 * The rule itself works only on the values passed in; reading and writing the environment is kept
 * to one function around it.
 */
#include "Platform/DisplayChoice.h"

#include <QtGlobal>

namespace DisplayChoice {

QByteArray preferredPlatform(const QByteArray& chosen, const QByteArray& display,
                             const QByteArray& waylandDisplay)
{
    // A value of nothing but spaces counts as no choice.
    if (!chosen.trimmed().isEmpty())
        return {};
    // Both must be set: DISPLAY alone gives an empty answer.
    if (!display.isEmpty() && !waylandDisplay.isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

void applyToEnvironment()
{
    const QByteArray platform =
        preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace DisplayChoice
