/*
 * Supplies the wording and slider count for each editor space. Labels and spoken names follow the
 * same component order, so one index selects a matching pair.
 */
#include "Model/EditorSpace.h"

#include <QCoreApplication>

QString title(EditorSpace space)
{
    switch (space) {
    case EditorSpace::rgb:
        return QStringLiteral("RGB");
    case EditorSpace::hsb:
        return QStringLiteral("HSB");
    case EditorSpace::hsl:
        return QStringLiteral("HSL");
    case EditorSpace::cmyk:
        return QStringLiteral("CMYK");
    }
    // Reached only by a value outside the enumerators, which yields an empty title.
    return {};
}

QStringList labels(EditorSpace space)
{
    switch (space) {
    case EditorSpace::rgb:
        return {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    case EditorSpace::hsb:
        // B means brightness here but blue in RGB, so a label identifies a component only together
        // with its space.
        return {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("B")};
    case EditorSpace::hsl:
        return {QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("L")};
    case EditorSpace::cmyk:
        return {QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K")};
    }
    return {};
}

QStringList spokenLabels(EditorSpace space)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("EditorSpace", text); };
    switch (space) {
    case EditorSpace::rgb:
        return {tr("Red"), tr("Green"), tr("Blue")};
    case EditorSpace::hsb:
        return {tr("Hue"), tr("Saturation"), tr("Brightness")};
    case EditorSpace::hsl:
        return {tr("Hue"), tr("Saturation"), tr("Lightness")};
    case EditorSpace::cmyk:
        return {tr("Cyan"), tr("Magenta"), tr("Yellow"), tr("Black")};
    }
    return {};
}

int componentCount(EditorSpace space)
{
    // Has to agree with the list lengths above; a space added without a change here counts as
    // three components.
    return space == EditorSpace::cmyk ? 4 : 3;
}
