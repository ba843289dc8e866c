#include "Services/FontCatalogue.h"

#include "Services/SystemFontCatalogue.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

FontCatalogue* g_override = nullptr;

} // namespace

FontCatalogue::~FontCatalogue() = default;

FontCatalogue& FontCatalogue::shared()
{
    if (g_override)
        return *g_override;
    static SystemFontCatalogue system;
    return system;
}

void FontCatalogue::setShared(FontCatalogue* catalogue)
{
    g_override = catalogue;
}

int FontCatalogue::cssWeight(int weight)
{
    const int hundreds = (std::clamp(weight, 0, 1000) + 50) / 100;
    return std::clamp(hundreds, 1, 9) * 100;
}

QList<FontCatalogue::Member> FontCatalogue::preferredOrder(QList<Member> members)
{
    // fontconfig lists a family's members in no useful order, and a family
    // often holds its condensed cuts too ("DejaVu Sans Condensed" is also
    // "DejaVu Sans"); face resolution takes the first member of a weight.
    auto key = [](const Member& m) {
        return std::tuple(std::abs(m.widthClass - 5), m.widthClass > 5,
                          std::abs(m.weight - cssWeight(m.weight)));
    };
    std::stable_sort(members.begin(), members.end(),
                     [&](const Member& a, const Member& b) { return key(a) < key(b); });
    return members;
}
