/*
 * Holds the colour lists in one process-wide instance and finds them by exact name with a linear
 * scan. Attaching under a known name overwrites that element in place, so names stay unique and
 * keep their order; find returns a copy, so changes to it count only once it is attached again.
 */
#include "Services/ColorListRegistry.h"

ColorListRegistry& ColorListRegistry::shared()
{
    static ColorListRegistry instance;
    return instance;
}

QStringList ColorListRegistry::names() const
{
    QStringList out;
    for (const ColorList& list : m_lists)
        out.append(list.name());
    return out;
}

std::optional<ColorList> ColorListRegistry::find(const QString& name) const
{
    for (const ColorList& list : m_lists) {
        if (list.name() == name)
            return list;
    }
    return std::nullopt;
}

void ColorListRegistry::attach(const ColorList& list)
{
    for (ColorList& attached : m_lists) {
        if (attached.name() == list.name()) {
            attached = list;
            return;
        }
    }
    m_lists.append(list);
}

void ColorListRegistry::detach(const QString& name)
{
    m_lists.removeIf([&](const ColorList& list) { return list.name() == name; });
}

void ColorListRegistry::clear()
{
    m_lists.clear();
}
