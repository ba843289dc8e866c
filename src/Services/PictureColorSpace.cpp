#include "Services/PictureColorSpace.h"

#include <QColorSpace>

namespace PictureColorSpace {

bool needsConversion(const QImage& picture)
{
    const QColorSpace space = picture.colorSpace();
    return space.isValid() && space != QColorSpace(QColorSpace::SRgb);
}

QImage toSRGB(QImage picture)
{
    if (needsConversion(picture))
        picture.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return picture;
}

} // namespace PictureColorSpace
