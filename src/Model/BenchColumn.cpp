#include "Model/BenchColumn.h"

#include <QHashFunctions>

size_t qHash(const BenchColumn::Source& source, size_t seed) noexcept
{
    // Agrees with equality: an origin left behind in a staged or derived
    // source plays no part.
    seed = qHashMulti(seed, int(source.kind));
    return source.hasOrigin() ? qHash(source.origin, seed) : seed;
}

size_t qHash(const BenchColumn& column, size_t seed) noexcept
{
    return qHashMulti(seed, column.id, column.color, column.source, column.keptName.has_value(),
                      column.keptName.value_or(QString()));
}
