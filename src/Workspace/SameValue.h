// When an observed field of a workspace has really changed: exact equality,
// where Qt's own operators for floats, sizes and frames are fuzzy.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>

namespace AppStateDetail {
// Observed fields notify only on a real change. Floats, sizes and frames
// compare exactly here (Qt's own operators are fuzzy); a NaN always differs.
template <typename T> bool same(const T& a, const T& b)
{
    return a == b;
}
inline bool same(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}
inline bool same(const std::optional<QRectF>& a, const std::optional<QRectF>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->x() == b->x() && a->y() == b->y() && a->width() == b->width() && a->height() == b->height();
}
inline bool same(const std::map<QString, QSizeF>& a, const std::map<QString, QSizeF>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !same(i->second, j->second))
            return false;
    }
    return true;
}
} // namespace AppStateDetail
