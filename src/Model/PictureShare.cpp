/*
 * Turns a stored case name into a picture share, and a share into its percentage text and its
 * fraction of the height.
 */
#include "Model/PictureShare.h"

namespace PictureShares {

PictureShare fromStored(const QString& text)
{
    return fromCaseName<PictureShare>(text).value_or(PictureShare::half);
}

QString title(PictureShare share)
{
    switch (share) {
    case PictureShare::tenth:
        return QStringLiteral("10%");
    case PictureShare::quarter:
        return QStringLiteral("25%");
    // `half` leaves the switch for the shared return below, which also answers a value outside the
    // enum.
    case PictureShare::half:
        break;
    }
    return QStringLiteral("50%");
}

double fraction(PictureShare share)
{
    switch (share) {
    case PictureShare::tenth:
        return 0.1;
    case PictureShare::quarter:
        return 0.25;
    case PictureShare::half:
        break;
    }
    return 0.5;
}

} // namespace PictureShares
