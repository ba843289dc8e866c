#pragma once

#include "Services/Typeset.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// Text wrapped at word boundaries (anywhere inside a word longer than the
// width) onto at most `most` lines of `width`: where the text needs more,
// the last line ends in "…". The lines as drawn, without their breaks.
namespace ElidedLines {

// What becomes of the text's own line breaks: spaces between words, or new
// lines (each kept line loses only the spaces at its end, never its indent).
enum class Breaks { joined, kept };

[[nodiscard]] QStringList lines(const QString& text, const QFont& font, double width, int most,
                                Breaks breaks = Breaks::joined);
// The same for a text set in its faces: each line keeps the faces the
// characters have in the whole, and is measured in them.
[[nodiscard]] QList<Typeset> lines(const Typeset& text, double width, int most, Breaks breaks = Breaks::joined);

} // namespace ElidedLines
