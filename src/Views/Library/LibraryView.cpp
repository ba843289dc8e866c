/*
 * Turns a colour match into display text and reduces dropped text to a single search line. Both
 * are pure functions of their arguments and touch no view state.
 */
#include "Views/Library/LibraryView.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedOfBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

// One decimal, as "%.1f" prints it, whatever the C locale says.
QString oneDecimal(double value)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the length is taken from the returned end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

std::optional<QString> LibraryView::matchText(const QList<TvColor>& colors, const Highlight& match,
                                              ColourMatch kind)
{
    if (match.index < 0 || match.index >= colors.size())
        return std::nullopt;
    const TvColor& color = colors[match.index];
    // An alpha of 0.999 or more counts as opaque, so a tiny rounding error does not add alpha
    // digits.
    const QString code = color.a >= 0.999 ? color.hex() : u'#' + color.hexWithAlpha();
    const QString dot = QStringLiteral(" \u00B7 ");
    if (kind == ColourMatch::hue) {
        // Halves away from zero: 2.5° reads 3.
        const double degrees = std::isfinite(match.distance) ? std::round(match.distance) : 0;
        return code + dot + QString::number(qint64(degrees)) + QStringLiteral("\u00B0 off");
    }
    return code + dot + QStringLiteral("\u0394E ") + oneDecimal(match.distance);
}

// A carriage return and line feed split into an empty piece, which is skipped: "red\r\n\tblue"
// becomes "red blue".
QString LibraryView::oneLine(const QString& text)
{
    QStringList pieces;
    for (const QStringView line : QStringView(text).split(QRegularExpression(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]")),
                                                          Qt::SkipEmptyParts)) {
        pieces << trimmedOfBlanks(line);
    }
    // A first or last line of blanks alone leaves an empty piece and thus a joining space, which
    // this trim removes.
    return trimmedOfBlanks(pieces.join(u' '));
}
