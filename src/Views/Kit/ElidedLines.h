#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Text wrapped at word boundaries (anywhere inside a word longer than the
// width) onto at most `most` lines of `width`: where the text needs more,
// the last line ends in "…". The lines as drawn, without their breaks.
namespace ElidedLines {

[[nodiscard]] QStringList lines(const QString& text, const QFont& font, double width, int most);

} // namespace ElidedLines
