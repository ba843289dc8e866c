#pragma once

#include "Model/TvColor.h"
#include "Services/PaletteFile.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IcuRegex;

// Reads colours out of CSS, SCSS, Sass and Less text without evaluating it:
// comments are skipped, calls that would need evaluation (var(), calc(),
// darken(), …) are blanked out, and colour notations, hex codes and the CSS
// colour names are read from each declaration's value. A colour assigned to a
// variable ("--", "$" or "@") takes the variable's name.
//
// Every operation may run on any thread. The compiled expressions and the
// palette verdicts are two process-wide caches, each behind its own lock; the
// two locks are never held together, nor while a file is read or text searched.
// Time is linear in the length of the text.
class Stylesheet {
public:
    Stylesheet() = delete;

    // Lower-case file extensions of stylesheets.
    static inline const QSet<QString> extensions{QStringLiteral("css"), QStringLiteral("scss"),
                                                 QStringLiteral("sass"), QStringLiteral("less")};
    // Largest stylesheet read, in bytes of a file or UTF-16 units of a text; far
    // above any real palette, it keeps a stray huge file from tying up a reader.
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;
    // Above this size a file is never judged a palette (nor read to judge it).
    static constexpr qint64 maxPaletteBytes = 1'000'000;

    // The 148 CSS named colours: lower-case name to "#RRGGBB" (upper case).
    static const QHash<QString, QString>& named();

    // The swatches of a stylesheet, in the order of the text; each colour once
    // (its first occurrence wins, named or not). Nothing when the text is longer
    // than maxBytes.
    static std::optional<QList<PaletteFile::Swatch>> read(const QString& text);

    // True when the stylesheet file at `path` defines at least one named
    // colour. Minified files (".min." in the name) and files above
    // maxPaletteBytes are never palettes. Verdicts are memoised by path under
    // the file's size and modification time.
    static bool isPalette(const QString& path);

    // True when pasted text looks like a stylesheet: it holds both "{" and
    // "}", or a line that assigns a "--", "$" or "@" variable.
    static bool looksLikeStylesheet(QStringView text);

    // The swatch name of a variable key: "--brand-blue" → "Brand Blue",
    // "$grey-100" → "Grey 100"; keys that are not lower-case slugs keep their
    // text after the prefix ("--brandBlue" → "brandBlue").
    static QString displayName(QStringView key);

    // One colour function: its lower-case name (rgb, rgba, hsl, hsla, oklch,
    // oklab, lab, lch, color) and the text between its parentheses. Nothing
    // when it does not read; the colour-text reader shares it.
    static std::optional<TvColor> functionColour(QStringView name, QStringView arguments);

private:
    friend struct StylesheetProbe; // tests reach the private steps

    struct Declaration {
        QStringView text;
        bool isSelector = false;
    };
    struct Found {
        qsizetype location = 0;
        TvColor color;
    };

    static QString withoutComments(const QString& text);
    static QString withoutBlockComments(const QString& text);
    static QString withoutLineComments(const QString& text);
    // Each declaration in text order: a trimmed run between two of ";", "{",
    // "}" and the line breaks, a selector when "{" ended it.
    static void declarations(QStringView text, const std::function<void(const Declaration&)>& visit);
    static QList<TvColor> colours(QStringView value);
    static TvColor p3(double red, double green, double blue, double alpha);
    static std::optional<TvColor> hexColour(QStringView digits);
    static QString withoutUnresolvable(QStringView text);
    // The same result as withoutUnresolvable, by the plain repeated search
    // that the linear scan stands in for; kept to check one against the other.
    static QString withoutUnresolvableByRepeatedSearch(QStringView text);

    struct Patterns;
    static const Patterns& patterns();
    // The compiled expression of a pattern, compiled at most once per process;
    // one that does not compile is cached too (and never matches).
    static const IcuRegex& regex(const QString& pattern);
    static QString unresolvablePattern();
};
