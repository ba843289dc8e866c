#pragma once

// What the inspector's files share: the alpha it counts as opaque and the ink
// its selectable value labels take.
#include "Services/Palette.h"

#include <QLabel>
#include <QPalette>

namespace BandDetailParts {

inline constexpr double opaqueAlpha = 0.999;

inline void inkLabel(QLabel* label, const Palette& p)
{
    QPalette colours = label->palette();
    if (colours.color(QPalette::WindowText) != p.ink) {
        colours.setColor(QPalette::WindowText, p.ink);
        label->setPalette(colours);
    }
}

} // namespace BandDetailParts
