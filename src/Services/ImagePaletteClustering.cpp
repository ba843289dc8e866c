// Seeding and Lloyd's k-means over the OKLab samples.
#include "Services/ImagePaletteSteps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImagePalette {

namespace {

constexpr int gridSide = 12;
constexpr int maxPasses = 60;

int cellOf(double scaled)
{
    // Truncation toward zero, then the border cells take whatever lies outside.
    if (!(scaled > 0))
        return 0;
    if (scaled >= gridSide - 1)
        return gridSide - 1;
    return int(scaled);
}

double squared(const Lab& x, const Lab& y)
{
    const double dL = x.L - y.L;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// The smallest of d[0, count), +inf for none. Without NaNs (distances of
// finite values) any order of comparison gives the same value.
double smallest(const double* d, std::size_t count)
{
    double result = std::numeric_limits<double>::infinity();
    std::size_t j = 0;
#if defined(__SSE2__)
    __m128d low = _mm_set1_pd(result);
    __m128d high = low;
    for (; j + 4 <= count; j += 4) {
        low = _mm_min_pd(low, _mm_loadu_pd(d + j));
        high = _mm_min_pd(high, _mm_loadu_pd(d + j + 2));
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_min_pd(low, high));
    result = std::min(lanes[0], lanes[1]);
#endif
    for (; j < count; ++j)
        result = std::min(result, d[j]);
    return result;
}

struct Cell {
    Lab sum;
    int count = 0;
    Lab mean;
};

} // namespace

std::vector<Lab> seeds(const std::vector<Lab>& values, int k)
{
    if (k <= 0)
        return {};
    std::vector<int> slot(gridSide * gridSide * gridSide, -1);
    std::vector<Cell> cells;
    for (const Lab& v : values) {
        const int iL = cellOf(v.L * gridSide);
        const int ia = cellOf((v.a + 0.4) / 0.8 * gridSide);
        const int ib = cellOf((v.b + 0.4) / 0.8 * gridSide);
        const int key = (iL * gridSide + ia) * gridSide + ib;
        int& index = slot[std::size_t(key)];
        if (index < 0) {
            index = int(cells.size());
            cells.emplace_back();
        }
        Cell& cell = cells[std::size_t(index)];
        cell.sum.L += v.L;
        cell.sum.a += v.a;
        cell.sum.b += v.b;
        ++cell.count;
    }
    for (Cell& cell : cells)
        cell.mean = {cell.sum.L / cell.count, cell.sum.a / cell.count, cell.sum.b / cell.count};
    // A total order of its own, so that nothing depends on where cells were met.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& l, const Cell& r) {
        if (l.count != r.count)
            return l.count > r.count;
        if (l.mean.L != r.mean.L)
            return l.mean.L < r.mean.L;
        if (l.mean.a != r.mean.a)
            return l.mean.a < r.mean.a;
        return l.mean.b < r.mean.b;
    });

    std::vector<Lab> chosen;
    std::vector<bool> taken(cells.size(), false);
    const auto wanted = std::size_t(k);
    for (std::size_t c = 0; c < cells.size() && chosen.size() < wanted; ++c) {
        const bool apart = std::all_of(chosen.begin(), chosen.end(),
                                       [&](const Lab& s) { return squared(cells[c].mean, s) >= 0.0036; });
        if (apart) {
            chosen.push_back(cells[c].mean);
            taken[c] = true;
        }
    }
    for (std::size_t c = 0; c < cells.size() && chosen.size() < wanted; ++c) {
        if (!taken[c])
            chosen.push_back(cells[c].mean);
    }
    return chosen;
}

// Lloyd's iterations with Hamerly's bounds. A sample whose bounds prove its
// centre strictly nearest (by a margin far above rounding) keeps it without a
// scan; every other sample is scanned over all centres exactly as the plain
// method does, lower index winning a tie. A centre's sum is taken afresh, in
// sample order, whenever its members change; one whose members stay keeps its
// sum, so its mean and place stay too. The result is therefore the plain
// method's to the last bit, only sooner: late passes, where few samples move,
// skip nearly every scan and most of the sums.
std::vector<Group> cluster(const Pixels& pixels, int k, int* passes)
{
    if (passes)
        *passes = 0;
    const std::vector<Lab>& values = pixels.values;
    const std::size_t n = values.size();
    if (k <= 0 || n == 0)
        return {};

    std::vector<Lab> centres = seeds(values, k);
    const std::size_t K = centres.size();
    // Centres also as separate component arrays, so the scan over them vectorises.
    std::vector<double> cL(K), ca(K), cb(K);
    auto storeCentre = [&](std::size_t j) {
        cL[j] = centres[j].L;
        ca[j] = centres[j].a;
        cb[j] = centres[j].b;
    };
    for (std::size_t j = 0; j < K; ++j)
        storeCentre(j);

    constexpr double margin = 1e-9;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    std::vector<int> assignment(n, 0);
    std::vector<double> upper(n, unbounded);
    std::vector<double> lower(n, 0);
    std::vector<double> halfGap(K);
    std::vector<double> distance(K);
    std::vector<double> moved(K, 0);
    std::vector<Lab> sums(K);
    std::vector<int> counts(K, 0);
    // Centres whose members changed in this pass; in the first pass every
    // centre is a seed, not yet a mean.
    std::vector<char> dirty(K, 1);
    double mostMoved = 0;
    double nextMostMoved = 0;
    std::size_t mostMovedIndex = 0;
    bool bounded = false;

    int pass = 0;
    bool changed = false;
    do {
        changed = false;
        // Half the distance from each centre to its nearest other centre.
        std::vector<double>& nearest = distance;
        std::fill(nearest.begin(), nearest.end(), unbounded);
        for (std::size_t j = 0; j < K; ++j) {
            for (std::size_t m = j + 1; m < K; ++m) {
                const double d = squared(centres[j], centres[m]);
                nearest[j] = std::min(nearest[j], d);
                nearest[m] = std::min(nearest[m], d);
            }
        }
        for (std::size_t j = 0; j < K; ++j)
            halfGap[j] = 0.5 * std::sqrt(nearest[j]);

        for (std::size_t i = 0; i < n; ++i) {
            const Lab& v = values[i];
            const auto current = std::size_t(assignment[i]);
            if (bounded) {
                // The centres moved since the bounds were set: widen them by as much.
                const double u = upper[i] + moved[current];
                const double l = lower[i] - (current == mostMovedIndex ? nextMostMoved : mostMoved);
                const double bound = std::max(halfGap[current], l);
                lower[i] = l;
                upper[i] = u;
                if (u + margin < bound)
                    continue;
                upper[i] = std::sqrt(squared(v, centres[current]));
                if (upper[i] + margin < bound)
                    continue;
            }
            for (std::size_t j = 0; j < K; ++j) {
                const double dL = v.L - cL[j];
                const double da = v.a - ca[j];
                const double db = v.b - cb[j];
                distance[j] = dL * dL + da * da + db * db;
            }
            // The nearest centre is the first at the smallest distance (below
            // the largest finite double, else centre 0); the second distance
            // is the smallest of all the others.
            const double best = smallest(distance.data(), K);
            std::size_t bestIndex = 0;
            if (best < DBL_MAX) {
                while (distance[bestIndex] != best)
                    ++bestIndex;
            }
            distance[bestIndex] = unbounded;
            const double second = smallest(distance.data(), K);
            if (bestIndex != current) {
                assignment[i] = int(bestIndex);
                dirty[current] = 1;
                dirty[bestIndex] = 1;
                changed = true;
            }
            upper[i] = std::sqrt(best);
            lower[i] = K > 1 ? std::sqrt(second) : unbounded;
        }

        // Fresh sums for the centres whose members changed, in sample order.
        // A run of samples of one centre is summed in registers, with the
        // same additions in the same order.
        for (std::size_t j = 0; j < K; ++j) {
            if (dirty[j]) {
                sums[j] = Lab{};
                counts[j] = 0;
            }
        }
        for (std::size_t i = 0; i < n;) {
            const auto j = std::size_t(assignment[i]);
            if (!dirty[j]) {
                ++i;
                continue;
            }
            Lab sum = sums[j];
            int count = counts[j];
            do {
                sum.L += values[i].L;
                sum.a += values[i].a;
                sum.b += values[i].b;
                ++count;
                ++i;
            } while (i < n && std::size_t(assignment[i]) == j);
            sums[j] = sum;
            counts[j] = count;
        }

        mostMoved = 0;
        nextMostMoved = 0;
        mostMovedIndex = 0;
        for (std::size_t j = 0; j < K; ++j) {
            moved[j] = 0;
            if (!dirty[j] || counts[j] == 0)
                continue;
            dirty[j] = 0;
            const Lab mean{sums[j].L / counts[j], sums[j].a / counts[j], sums[j].b / counts[j]};
            moved[j] = std::sqrt(squared(mean, centres[j]));
            centres[j] = mean;
            storeCentre(j);
            if (moved[j] > mostMoved) {
                nextMostMoved = mostMoved;
                mostMoved = moved[j];
                mostMovedIndex = j;
            } else if (moved[j] > nextMostMoved) {
                nextMostMoved = moved[j];
            }
        }
        std::fill(dirty.begin(), dirty.end(), 0);
        bounded = true;
        ++pass;
    } while (changed && pass < maxPasses);
    if (passes)
        *passes = pass;

    // The representative: the first sample, in sampling order, nearest its final centre.
    std::vector<double> nearest(K, DBL_MAX);
    std::vector<std::size_t> representative(K, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto j = std::size_t(assignment[i]);
        const double d = squared(values[i], centres[j]);
        if (d < nearest[j]) {
            nearest[j] = d;
            representative[j] = i;
        }
    }

    std::vector<Group> groups;
    for (std::size_t j = 0; j < K; ++j) {
        if (counts[j] == 0)
            continue;
        const Lab& c = centres[j];
        groups.push_back({TvColor::fromOklab(c.L, c.a, c.b, 1.0), c, counts[j], counts[j],
                          pixels.points[representative[j]], std::sqrt(c.a * c.a + c.b * c.b)});
    }
    return groups;
}

} // namespace ImagePalette
