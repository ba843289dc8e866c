#include "Model/ColorNames.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace {

double roundToStep(double c)
{
    return std::round(c * 255.0) / 255.0;
}

// OKLab of a colour whose channels are whole steps k/255, as TvColor::oklab
// works it out, with the sRGB curve read from a table of the same values.
TvColor::Lab oklabOfSteps(const TvColor& key)
{
    static const auto linear = [] {
        std::array<double, 256> t{};
        for (int k = 0; k < 256; ++k)
            t[size_t(k)] = TvColor::linearize(k / 255.0);
        return t;
    }();
    const auto step = [](double c) { return c * 255.0; };
    const double channels[3] = {step(key.r), step(key.g), step(key.b)};
    double lin[3];
    for (int i = 0; i < 3; ++i) {
        // Out of range or not a number: the plain conversion.
        if (!(channels[i] >= 0 && channels[i] <= 255))
            return key.oklab();
        lin[i] = linear[size_t(std::lround(channels[i]))];
    }
    return TvColor::oklabOfLinear(lin[0], lin[1], lin[2]);
}

} // namespace

ColorNames::ColorNames(QString listPath) : m_listPath(std::move(listPath)) {}

ColorNames::~ColorNames()
{
    std::unique_lock lock(m_lock);
    m_readAheadEnded.wait(lock, [this] { return !m_readingAhead; });
}

ColorNames& ColorNames::shared()
{
    static ColorNames* instance = new ColorNames;
    return *instance;
}

qsizetype ColorNames::count()
{
    loadIfNeeded();
    return qsizetype(m_entries.size());
}

void ColorNames::loadAhead(std::vector<TvColor> colours)
{
    std::lock_guard lock(m_lock);
    if (m_readingAhead)
        return;
    const auto named = [this](const TvColor& c) {
        return m_cache.contains(TvColor(roundToStep(c.r), roundToStep(c.g), roundToStep(c.b), 1.0));
    };
    if (m_loaded && std::all_of(colours.begin(), colours.end(), named))
        return;
    try {
        // Detached, so that the list shared by the program, which is never
        // ended, leaves no thread to join; any other waits for it as it ends.
        std::thread([this, colours = std::move(colours)] {
            loadIfNeeded();
            for (const TvColor& c : colours)
                name(c);
            const std::lock_guard ended(m_lock);
            m_readingAhead = false;
            m_readAheadEnded.notify_all();
        }).detach();
        m_readingAhead = true;
    } catch (const std::system_error&) {
        // No thread to be had: the first name reads the list, as it would anyway.
    }
}

void ColorNames::loadIfNeeded()
{
    std::lock_guard lock(m_lock);
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_listPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    m_entries.reserve(32000);
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        const auto color = TvColor::fromHex(line.left(tab));
        if (!color)
            continue;
        const TvColor::Lab lab = color->oklab();
        m_entries.push_back({lab.L, lab.a, lab.b, line.mid(tab + 1).toString()});
    }
    std::vector<int> indices(m_entries.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = int(i);
    m_nodes.reserve(m_entries.size());
    m_root = buildTree(indices, 0, int(indices.size()));
}

int ColorNames::buildTree(std::vector<int>& indices, int begin, int end)
{
    if (begin >= end)
        return -1;
    // Split on the widest axis at the median.
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i = begin; i < end; ++i) {
        const Entry& e = m_entries[std::size_t(indices[std::size_t(i)])];
        const double v[3] = {e.L, e.a, e.b};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (hi[k] - lo[k] > hi[axis] - lo[axis])
            axis = k;
    }
    auto coord = [this, axis](int idx) {
        const Entry& e = m_entries[std::size_t(idx)];
        return axis == 0 ? e.L : axis == 1 ? e.a : e.b;
    };
    const int mid = begin + (end - begin) / 2;
    std::nth_element(indices.begin() + begin, indices.begin() + mid, indices.begin() + end,
                     [&](int x, int y) { return coord(x) < coord(y); });
    const int node = int(m_nodes.size());
    const Entry& e = m_entries[std::size_t(indices[std::size_t(mid)])];
    m_nodes.push_back({{e.L, e.a, e.b}, indices[std::size_t(mid)], axis, -1, -1});
    const int left = buildTree(indices, begin, mid);
    const int right = buildTree(indices, mid + 1, end);
    m_nodes[std::size_t(node)].left = left;
    m_nodes[std::size_t(node)].right = right;
    return node;
}

int ColorNames::nearest(double L, double a, double b) const
{
    // The same result as a linear pass in list order that keeps the first
    // strictly nearer entry: the least (distance, index) pair. Distances are
    // computed with the same expression, so ties are found exactly.
    //
    // A subtree is skipped when even the nearest point of its cell is
    // farther than the best so far. That bound sums, axis by axis, the
    // query's least offset from the cell in the same order and with the same
    // rounding as a distance, so it never exceeds the distance of any entry in
    // the cell: an entry at the best distance is never skipped.
    int best = 0;
    double bestDistance = DBL_MAX;
    const double q[3] = {L, a, b};
    struct Frame {
        int node;
        double off[3];
    };
    Frame stack[128];
    int top = 0;
    stack[top++] = {m_root, {0, 0, 0}};
    while (top > 0) {
        const Frame f = stack[--top];
        if (f.node < 0)
            continue;
        const double bound = f.off[0] * f.off[0] + f.off[1] * f.off[1] + f.off[2] * f.off[2];
        if (bound > bestDistance)
            continue;
        const Node& n = m_nodes[std::size_t(f.node)];
        const double dL = L - n.p[0];
        const double da = a - n.p[1];
        const double db = b - n.p[2];
        const double d = dL * dL + da * da + db * db;
        if (d < bestDistance || (d == bestDistance && n.entry < best)) {
            best = n.entry;
            bestDistance = d;
        }
        const double diff = q[n.axis] - n.p[n.axis];
        const int nearSide = diff < 0 ? n.left : n.right;
        const int farSide = diff < 0 ? n.right : n.left;
        // Far side first on the stack, so the near side is searched first.
        if (top + 2 <= 128) {
            Frame far = f;
            far.node = farSide;
            far.off[n.axis] = std::max(std::fabs(f.off[n.axis]), std::fabs(diff));
            stack[top++] = far;
            stack[top++] = {nearSide, {f.off[0], f.off[1], f.off[2]}};
        }
    }
    return best;
}

QString ColorNames::name(const TvColor& color)
{
    const TvColor key(roundToStep(color.r), roundToStep(color.g), roundToStep(color.b), 1.0);
    {
        std::lock_guard lock(m_lock);
        const auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd())
            return *it;
    }
    loadIfNeeded();
    if (m_entries.empty())
        return key.hex();
    const TvColor::Lab lab = oklabOfSteps(key);
    int best = 0;
    if (std::isfinite(lab.L) && std::isfinite(lab.a) && std::isfinite(lab.b)) {
        best = nearest(lab.L, lab.a, lab.b);
    }
    const QString result = m_entries[std::size_t(best)].name;
    std::lock_guard lock(m_lock);
    m_cache.insert(key, result);
    return result;
}
