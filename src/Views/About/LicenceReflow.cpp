/*
 * Removes a text's fixed-width wrapping while keeping the breaks that carry meaning. The text is
 * first cut into lines, each held both as written and without its leading comment marks. Runs of
 * non-blank lines are then walked in order, and every break inside a run is either kept or turned
 * into a space. The decisions and the appended words come from the stripped form, while the first
 * line of each output line comes from the written form, which is how its marks survive.
 */
#include "Views/About/LicenceReflow.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace LicenceReflow {

namespace {

struct Line {
    QString whole; // as written, trailing spaces dropped
    QString body;  // after the comment marks that start it
    bool blank = false;
};

QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Splits off the comment marks: "#" (a shell comment), and inside a
// "/* … */" block the "*" that starts each of its lines.
std::vector<Line> split(const QString& text)
{
    static const QRegularExpression hash(QStringLiteral("^[ \\t]*#[ \\t]?"));
    static const QRegularExpression star(QStringLiteral("^[ \\t]*\\*(?!/)[ \\t]?"));
    std::vector<Line> lines;
    bool inBlock = false;
    for (const QString& raw : text.split(u'\n')) {
        Line line;
        line.whole = trimmedEnd(raw);
        QString rest = line.whole;
        if (const auto m = hash.match(rest); m.hasMatch())
            rest = rest.mid(m.capturedLength());
        const QString bare = rest.trimmed();
        const bool opens = bare.startsWith(QStringLiteral("/*"));
        if (inBlock && !opens) {
            if (const auto m = star.match(rest); m.hasMatch())
                rest = rest.mid(m.capturedLength());
        }
        if (opens)
            inBlock = true;
        if (bare.endsWith(QStringLiteral("*/")))
            inBlock = false;
        line.body = rest;
        const QString content = rest.trimmed();
        line.blank = content.isEmpty() || content == u"/*" || content == u"*/";
        lines.push_back(std::move(line));
    }
    return lines;
}

bool startsListItem(const QString& body)
{
    // The whitespace required after the marker keeps "1.5" or "e.g" at a line's start from passing
    // as a list item.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(?:[-*•·]|\\d{1,3}[.)]|\\(?[A-Za-z0-9]{1,4}\\)|[a-z]\\.|\\.)\\s"));
    return item.match(body).hasMatch();
}

// True for three or more characters without a letter or digit, or for a run of three rule
// characters at either end, as in "--- BEGIN ---".
bool isRule(const QString& body)
{
    static const QRegularExpression noWords(QStringLiteral("[\\p{L}\\p{N}]"));
    static const QRegularExpression runAtEnd(QStringLiteral("(?:^[-=_*]{3,}|[-=_*]{3,}$)"));
    const QString bare = body.trimmed();
    return (bare.size() >= 3 && !noWords.match(bare).hasMatch()) || runAtEnd.match(bare).hasMatch();
}

QString firstWord(const QString& body)
{
    const QString bare = body.trimmed();
    const qsizetype space = bare.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return space < 0 ? bare : bare.left(space);
}

// The width the text was wrapped at: most of its lines reach it. Lines far
// longer were never wrapped and say nothing about it.
qsizetype wrapWidth(const std::vector<Line>& lines)
{
    std::vector<qsizetype> widths;
    for (const Line& line : lines) {
        if (!line.blank && line.body.size() <= 100)
            widths.push_back(trimmedEnd(line.body).size());
    }
    if (widths.empty())
        return 80;
    std::sort(widths.begin(), widths.end());
    // Takes the value nine tenths of the way up: of 20 widths, index 18, the second largest. One
    // stray long line therefore does not set the width.
    return widths[widths.size() * 9 / 10];
}

} // namespace

QString reflowed(const QString& text)
{
    const std::vector<Line> lines = split(text);
    const qsizetype fileWidth = wrapWidth(lines);
    QStringList out;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].blank) {
            out.append(lines[i].whole);
            ++i;
            continue;
        }
        std::size_t end = i;
        qsizetype widest = 0;
        while (end < lines.size() && !lines[end].blank) {
            widest = std::max(widest, trimmedEnd(lines[end].body).size());
            ++end;
        }
        // A paragraph of prose reaches its own wrap width; one of short lines
        // (names, an address) is measured against the text's.
        const qsizetype width = widest >= 50 ? widest : std::max(widest, fileWidth);
        QString joined = lines[i].whole;
        for (std::size_t k = i + 1; k < end; ++k) {
            const QString before = trimmedEnd(lines[k - 1].body);
            const QString& body = lines[k].body;
            // Both tests must hold. At width 70, a line of 42 characters before a word of 5 keeps
            // its break (48 fits, 420 <= 420); one of 43 is joined.
            const bool shortBefore =
                before.size() + 1 + firstWord(body).size() <= width && before.size() * 10 <= width * 6;
            if (startsListItem(body) || isRule(body) || isRule(before) || shortBefore) {
                out.append(joined);
                joined = lines[k].whole;
            } else {
                joined += u' ' + body.trimmed();
            }
        }
        out.append(joined);
        i = end;
    }
    // Blank lines were passed through one for one, so a final newline survives as the last empty
    // piece.
    return out.join(u'\n');
}

} // namespace LicenceReflow
