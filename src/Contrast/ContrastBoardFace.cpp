#include "Contrast/ContrastBoard.h"

#include "Services/FontCatalogue.h"

// Chosen as a browser would for the same CSS request, so the specimen shows
// what the page will show; the catalogue's member order breaks ties.
std::optional<ContrastBoard::Face> ContrastBoard::face(const QString& family, double size, int weight)
{
    const FontCatalogue& catalogue = FontCatalogue::shared();
    const QList<FontCatalogue::Member> members = catalogue.members(family);
    if (members.isEmpty())
        return std::nullopt;
    QList<FontCatalogue::Member> kept;
    for (const auto& m : members) {
        if (!m.italic)
            kept.append(m);
    }
    if (kept.isEmpty())
        kept = members;

    std::vector<int> weights;
    weights.reserve(size_t(kept.size()));
    for (const auto& m : kept)
        weights.push_back(FontCatalogue::cssWeight(m.weight));
    const std::optional<int> match = Contrast::cssMatch(weight, weights);
    if (!match)
        return std::nullopt;

    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (weights[size_t(i)] != *match)
            continue;
        // Only the first member of the weight is tried.
        if (!kept[i].style)
            return std::nullopt;
        const std::optional<QFont> font = catalogue.font(family, *kept[i].style, size);
        if (!font)
            return std::nullopt;
        return Face{*font, *match, weight >= 600 && *match < 600};
    }
    return std::nullopt;
}
