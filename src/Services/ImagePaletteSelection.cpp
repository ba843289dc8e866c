// Choosing among the groups (three emphases), distinctness with absorption,
// and the display order.
#include "Services/ImagePaletteSteps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ImagePalette {

namespace {

// A difference of chroma weighs four times one of lightness.
double weighted(const Group& x, const Group& y)
{
    const double dL = x.centre.L - y.centre.L;
    const double da = 2 * (x.centre.a - y.centre.a);
    const double db = 2 * (x.centre.b - y.centre.b);
    return dL * dL + da * da + db * db;
}

// Groups carry no index, so the representative point serves as identity. Clusters of one run share
// no sample, so their points differ, and the point stays put while absorption changes size.
bool samePoint(const Group& x, const Group& y)
{
    return x.point == y.point;
}

bool holds(const std::vector<Group>& chosen, const Group& g)
{
    return std::any_of(chosen.begin(), chosen.end(), [&](const Group& c) { return samePoint(c, g); });
}

std::vector<Group> bySize(std::vector<Group> groups)
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& l, const Group& r) { return l.size > r.size; });
    return groups;
}

// Farthest-first choice: after the largest group, each step takes the one whose nearest chosen
// neighbour is farthest away. Needs a non-empty list, since front() is read at once; select() has
// returned by then otherwise. Sizes are not absorbed here.
std::vector<Group> spread(const std::vector<Group>& groups, std::size_t count)
{
    std::vector<Group> remaining = bySize(groups);
    std::vector<Group> chosen{remaining.front()};
    remaining.erase(remaining.begin());
    while (chosen.size() < count && !remaining.empty()) {
        // Starting below zero lets a group at distance 0 win too. On a tie the larger group is
        // kept, because remaining stays sorted by size.
        double best = -1;
        std::size_t bestIndex = 0;
        for (std::size_t r = 0; r < remaining.size(); ++r) {
            double nearest = weighted(remaining[r], chosen.front());
            for (const Group& c : chosen)
                nearest = std::min(nearest, weighted(remaining[r], c));
            if (nearest > best) {
                best = nearest;
                bestIndex = r;
            }
        }
        chosen.push_back(remaining[bestIndex]);
        remaining.erase(remaining.begin() + std::ptrdiff_t(bestIndex));
    }
    return chosen;
}

} // namespace

std::vector<Group> select(const std::vector<Group>& groups, int count, Emphasis emphasis, int total)
{
    if (count < 1 || groups.empty())
        return {};
    const auto wanted = std::size_t(count);
    if (wanted >= groups.size())
        return groups;

    switch (emphasis) {
    case Emphasis::dominant:
        return distinct(bySize(groups), count, groups, 0);
    case Emphasis::vibrant: {
        std::vector<Group> candidates;
        // With 16000 samples a group needs 160 to compete. When too few pass, all groups compete
        // again.
        std::copy_if(groups.begin(), groups.end(), std::back_inserter(candidates),
                     [total](const Group& g) { return g.size >= 0.01 * total; });
        if (candidates.size() < wanted)
            candidates = groups;
        std::stable_sort(candidates.begin(), candidates.end(), [](const Group& l, const Group& r) {
            // Chroma is compared in rounded hundredths, so 0.118 and 0.123 both count as 12 and
            // size decides. Unlike a tolerance on the difference, rounding keeps the ordering
            // transitive, as the sort requires.
            const double lc = std::round(l.chroma * 100);
            const double rc = std::round(r.chroma * 100);
            if (lc != rc)
                return lc > rc;
            return l.size > r.size;
        });
        // Absorption runs over groups, not candidates, so the samples of small groups filtered out
        // above still count.
        return distinct(candidates, count, groups, 0.07);
    }
    case Emphasis::spread:
        return spread(groups, wanted);
    }
    return {};
}

std::vector<Group> distinct(const std::vector<Group>& ranked, int count, const std::vector<Group>& from,
                            double chromaFloor)
{
    if (count < 1)
        return {};
    const auto wanted = std::size_t(count);
    std::vector<Group> chosen;
    for (const Group& g : ranked) {
        if (chosen.size() >= wanted)
            break;
        if (g.chroma < chromaFloor)
            continue;
        // The limit is 0.14 squared, matching the squared distance: a gap under 0.14 in L alone,
        // or under 0.07 in a or b alone, is close.
        const bool close = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const Group& c) { return weighted(g, c) < 0.0196; });
        if (!close)
            chosen.push_back(g);
    }
    // The second pass fills the places left in rank order, ignoring floor and closeness.
    for (const Group& g : ranked) {
        if (chosen.size() >= wanted)
            break;
        if (!holds(chosen, g))
            chosen.push_back(g);
    }
    if (chosen.empty())
        return chosen;

    // What is left out is not lost: its samples count for the nearest chosen colour.
    for (const Group& f : from) {
        if (holds(chosen, f))
            continue;
        std::size_t nearest = 0;
        double best = weighted(f, chosen.front());
        for (std::size_t c = 1; c < chosen.size(); ++c) {
            const double d = weighted(f, chosen[c]);
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
        // Only size grows. The centres stay, so the order of from does not affect which group
        // absorbs, and rank() reads the untouched ownSize.
        chosen[nearest].size += f.size;
    }
    return chosen;
}

// Share and lightness are negated so that larger values sort first: 300 own samples of 1000 give
// -15, and L 0.84 gives -8. A centre with a 0.1 and b -0.1 has hue -45, which becomes 315 and
// falls in sector 10.
std::array<int, 3> rank(const Group& group, double total)
{
    const int share = total > 0 ? -int(std::round(50 * group.ownSize / total)) : 0;
    const int lightness = -int(std::round(10 * group.centre.L));
    double hue = std::atan2(group.centre.b, group.centre.a) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    // A hue a hair below 0 degrees can round up to 360: it belongs to the last sector.
    const int sector = std::min(int(hue / 30), 11);
    return {share, lightness, sector};
}

} // namespace ImagePalette
