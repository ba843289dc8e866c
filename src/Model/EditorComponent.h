#pragma once

#include "Model/EditorSpace.h"

#include <QString>

// One slider of a colour editor: its space, its place among the space's
// components, the letter beside it, its value as a fraction of the full scale
// and that scale (255, 360 or 100) on which it is shown, typed and stepped.
struct EditorComponent {
    EditorSpace space = EditorSpace::rgb;
    int index = 0;
    QString label;
    double value = 0;
    double maximum = 1;

    // "hsb-0", "cmyk-3": unique within a space, new after a change of space.
    [[nodiscard]] QString id() const { return caseName(space) + QLatin1Char('-') + QString::number(index); }

    friend bool operator==(const EditorComponent&, const EditorComponent&) = default;
};
