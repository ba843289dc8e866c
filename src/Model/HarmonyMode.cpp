/*
 * Gives each harmony mode its display title and the hue offsets from which Harmony::bands() makes
 * its anchors. The offsets are fixed lists except for analogous, where they are worked out from
 * the count.
 */
#include "Model/HarmonyMode.h"

#include <QCoreApplication>

#include <algorithm>

QString HarmonyModes::title(HarmonyMode mode)
{
    switch (mode) {
    case HarmonyMode::ramp:
        return QCoreApplication::translate("HarmonyMode", "Colour Ramp");
    case HarmonyMode::complementary:
        return QStringLiteral("Complementary");
    case HarmonyMode::splitComplementary:
        return QStringLiteral("Split Complementary");
    case HarmonyMode::analogous:
        return QStringLiteral("Analogous");
    case HarmonyMode::triadic:
        return QStringLiteral("Triadic");
    case HarmonyMode::tetradic:
        return QStringLiteral("Tetradic");
    case HarmonyMode::square:
        return QStringLiteral("Square");
    case HarmonyMode::monochromatic:
        return QStringLiteral("Monochromatic");
    case HarmonyMode::paletteBuilder:
        return QStringLiteral("Palette");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<std::vector<double>> HarmonyModes::offsets(HarmonyMode mode, int count)
{
    switch (mode) {
    case HarmonyMode::ramp:
    case HarmonyMode::monochromatic:
    case HarmonyMode::paletteBuilder:
        // No value, as opposed to an empty list, marks a mode that has no anchors;
        // Harmony::bands() deals with these three before asking for offsets.
        return std::nullopt;
    case HarmonyMode::complementary:
        return std::vector<double>{0, 180};
    case HarmonyMode::splitComplementary:
        return std::vector<double>{0, 150, 210};
    case HarmonyMode::triadic:
        return std::vector<double>{0, 120, 240};
    case HarmonyMode::tetradic:
        return std::vector<double>{0, 60, 180, 240};
    case HarmonyMode::square:
        return std::vector<double>{0, 90, 180, 270};
    case HarmonyMode::analogous:
        break;
    }
    const int n = std::max(count, 3);
    // The whole fan spans at most 180 degrees: 5 anchors are held to 30 degrees apart, while 9 get
    // 22.5.
    const double step = std::min(180.0 / (n - 1), 30.0);
    // Integer division puts offset 0, the base itself, at index half. Four anchors give -30, 0, 30
    // and 60.
    const int half = (n - 1) / 2;
    std::vector<double> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back((i - half) * step);
    return out;
}
