// Stylesheet text of any kind: nothing crashes or hangs, every colour read is
// finite and read once, and the faster stand-ins for three searches agree with
// the plain searches they replace.
#include "Platform/IcuRegex.h"
#include "Services/Stylesheet.h"

#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstdlib>

struct StylesheetProbe {
    static QString withoutUnresolvable(const QString& text) { return Stylesheet::withoutUnresolvable(text); }
    static QString byRepeatedSearch(const QString& text)
    {
        return Stylesheet::withoutUnresolvableByRepeatedSearch(text);
    }
    static QString withoutLineComments(const QString& text) { return Stylesheet::withoutLineComments(text); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto swatches = Stylesheet::read(text);
    if (!swatches)
        std::abort(); // far below the size cap
    QSet<QString> seen;
    for (const auto& swatch : *swatches) {
        const TvColor& c = swatch.color;
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !(c.a >= 0 && c.a <= 1))
            std::abort();
        const QString key = c.hexWithAlpha();
        if (seen.contains(key))
            std::abort();
        seen.insert(key);
        if (swatch.name && swatch.name->isEmpty())
            std::abort();
    }

    const bool looks = Stylesheet::looksLikeStylesheet(text);
    // The plain forms take time in the square of the length; compare on short
    // texts only.
    if (size <= 512) {
        static const IcuRegex plainVariableLine(QStringLiteral(R"((?m)^\s*(--|\$|@)[\w-]+\s*:)"));
        const bool braces = text.contains(u'{') && text.contains(u'}');
        if (looks != (braces || plainVariableLine.contains(text)))
            std::abort();
        if (StylesheetProbe::withoutUnresolvable(text) != StylesheetProbe::byRepeatedSearch(text))
            std::abort();
        static const IcuRegex plainLineComment(QStringLiteral(R"((?m)(^|[\s;{}])//[^\n]*)"));
        if (StylesheetProbe::withoutLineComments(text) != plainLineComment.replaced(text, u"$1"))
            std::abort();
    }
    return 0;
}
