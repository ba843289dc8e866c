#include "Contrast/ContrastBoard.h"

#include "Model/NaturalOrder.h"
#include "Services/FontCatalogue.h"

#include <algorithm>

namespace {

// WCAG luminance of the colour held within 0...1 (a value not >= 0, NaN too,
// counts as 0), so that wide-gamut and broken components still sort sanely.
double lightness(const TvColor& color)
{
    auto held = [](double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; };
    return Contrast::wcagY(TvColor(held(color.r), held(color.g), held(color.b), 1));
}

void sortRange(QList<ContrastBoard::Entry>::iterator begin, QList<ContrastBoard::Entry>::iterator end,
               bool lightestFirst)
{
    std::stable_sort(begin, end, [&](const ContrastBoard::Entry& a, const ContrastBoard::Entry& b) {
        const double la = lightness(a.color);
        const double lb = lightness(b.color);
        return lightestFirst ? la > lb : la < lb;
    });
}

QList<QUuid> idsOf(const QList<ContrastBoard::Entry>& entries)
{
    QList<QUuid> ids;
    ids.reserve(entries.size());
    for (const auto& e : entries)
        ids.append(e.id);
    return ids;
}

} // namespace

bool ContrastBoard::isDarkToLight() const
{
    if (m_entries.size() < 2)
        return false;
    for (qsizetype i = 1; i < m_entries.size(); ++i) {
        if (lightness(m_entries[i].color) < lightness(m_entries[i - 1].color))
            return false;
    }
    return true;
}

std::optional<QList<QUuid>> ContrastBoard::sortByLightness(bool lightestFirst, bool withinMatrix)
{
    const Edit edit(*this, Act::sort);
    const QList<QUuid> previous = idsOf(m_entries);
    QList<Entry> sorted = m_entries;
    if (withinMatrix && sorted.size() > matrixCapacity) {
        // The colours beyond the matrix are sorted among themselves, never into it.
        sortRange(sorted.begin(), sorted.begin() + matrixCapacity, lightestFirst);
        sortRange(sorted.begin() + matrixCapacity, sorted.end(), lightestFirst);
    } else {
        sortRange(sorted.begin(), sorted.end(), lightestFirst);
    }
    if (idsOf(sorted) == previous)
        return std::nullopt;
    setEntries(std::move(sorted));
    return previous;
}

void ContrastBoard::restoreOrder(const QList<QUuid>& order)
{
    const Edit edit(*this, Act::reorder);
    QList<Entry> result;
    result.reserve(m_entries.size());
    QSet<QUuid> taken;
    for (const QUuid& id : order) {
        const qsizetype i = indexOf(id);
        if (i >= 0 && !taken.contains(id)) {
            result.append(m_entries[i]);
            taken.insert(id);
        }
    }
    for (const Entry& e : std::as_const(m_entries)) {
        if (!taken.contains(e.id))
            result.append(e);
    }
    setEntries(std::move(result));
}

QStringList ContrastBoard::families()
{
    // QCollator's numeric mode depends on the process locale (and does nothing
    // under C); the natural compare is the same everywhere.
    QStringList names = FontCatalogue::shared().families();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return naturalLess(a, b); });
    return names;
}
