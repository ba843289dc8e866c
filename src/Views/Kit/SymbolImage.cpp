/*
 * Turns a system symbol name into an image in two steps: a search of a fixed table gives the
 * icon's file name, and the SVG of that name is read from the Qt resources. A name missing from
 * the table and a resource that will not open both yield no image.
 */
#include "Views/Kit/SymbolImage.h"

#include <QFile>

#include <array>
#include <utility>

namespace {

// System symbol name → Lucide icon. tools/fetch-icons.sh fetches the files.
constexpr std::pair<std::u16string_view, std::u16string_view> symbols[] = {
    {u"eyedropper", u"pipette"},
    {u"number", u"hash"},
    {u"photo", u"image"},
    {u"books.vertical", u"library"},
    {u"chevron.down", u"chevron-down"},
    {u"arrow.up.left.and.arrow.down.right", u"move-diagonal-2"},
    {u"list.bullet", u"list"},
    {u"square.grid.3x3.fill", u"grid-3x3"},
    {u"eye.trianglebadge.exclamationmark", u"eye"},
    {u"plus", u"plus"},
    {u"swatchpalette", u"palette"},
    {u"xmark", u"x"},
    {u"square.and.arrow.up", u"share"},
    {u"doc.on.doc", u"files"},
    {u"circle.lefthalf.filled", u"contrast"},
    {u"rectangle.on.rectangle", u"copy"},
    {u"trash", u"trash-2"},
    {u"eye", u"eye"},
    {u"arrow.left.arrow.right", u"arrow-left-right"},
    {u"arrow.up.arrow.down", u"arrow-up-down"},
    {u"checkmark", u"check"},
};

} // namespace

std::optional<QString> SymbolImage::fileFor(QStringView symbolName)
{
    // The match is exact and case-sensitive. Two symbols may share a file, as both eye symbols do.
    for (const auto& [symbol, file] : symbols) {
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
    // For "xmark" this is ":/Icons/Symbols/x.svg".
    QFile svg(QStringLiteral(":/Icons/Symbols/") + *file + QStringLiteral(".svg"));
    if (!svg.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read anew at each call; nothing is kept here.
    return SvgImage::fromData(svg.readAll(), true);
}
