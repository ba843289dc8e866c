/*
 * Turns a symbol name into an SVG image by looking up its icon in a fixed table and reading that
 * file from the Qt resources; an unlisted name or unopenable file gives nullopt.
 */
#include "Views/SymbolImage.h"

#include <QFile>

#include <array>
#include <utility>

namespace {

// System symbol name → Lucide icon. tools/fetch-icons.sh fetches the files.
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 1> symbols{{
    {u"eyedropper", u"pipette"},
}};

} // namespace

std::optional<QString> SymbolImage::fileFor(QStringView symbolName)
{
    for (const auto& [symbol, file] : symbols) {
        // The match is exact, case included: "Eyedropper" finds nothing.
        if (symbolName == QStringView(symbol))
            return QStringView(file).toString();
    }
    return std::nullopt;
}

std::optional<SvgImage> SymbolImage::named(QStringView symbolName)
{
    const auto file = fileFor(symbolName);
    if (!file)
        return std::nullopt;
    QFile svg(QStringLiteral(":/Icons/Symbols/") + *file + QStringLiteral(".svg"));
    if (!svg.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SvgImage::fromData(svg.readAll(), true);
}
