/*
 * Turns a symbol name into an image in two steps: a fixed table gives the icon's file name, and
 * that name becomes a path among the program's resources. named() reads and parses the file at
 * once, while menuIcon() only checks that it exists and leaves the reading to named() until the
 * icon is drawn. fileFor() also serves SymbolCache, which needs the file name to look for a
 * build-time drawing.
 */
#include "Views/Kit/Images/SymbolImage.h"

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
    {u"arrow.down.right.and.arrow.up.left", u"minimize-2"},
    {u"square.stack.3d.up", u"layers"},
    {u"plus", u"plus"},
    {u"swatchpalette", u"palette"},
    {u"xmark", u"x"},
    {u"square.and.arrow.up", u"share"},
    {u"doc.on.doc", u"files"},
    {u"circle.lefthalf.filled", u"contrast"},
    {u"rectangle.on.rectangle", u"copy"},
    {u"trash", u"trash-2"},
    {u"slider.horizontal.below.rectangle", u"settings-2"},
    {u"exclamationmark.triangle.fill", u"triangle-alert"},
    {u"eye", u"eye"},
    {u"arrow.left.arrow.right", u"arrow-left-right"},
    {u"arrow.up.arrow.down", u"arrow-up-down"},
    {u"info.circle", u"info"},
    {u"arrow.down.circle", u"circle-arrow-down"},
    {u"gearshape", u"settings"},
    {u"macwindow.badge.plus", u"app-window"},
    {u"square.and.arrow.down", u"save"},
    {u"square.and.arrow.down.on.square", u"save-all"},
    {u"arrow.uturn.backward", u"undo-2"},
    {u"arrow.uturn.forward", u"redo-2"},
    {u"rectangle.compress.vertical", u"fold-vertical"},
    {u"rectangle.expand.vertical", u"unfold-vertical"},
    {u"arrow.right.to.line", u"arrow-right-to-line"},
    {u"arrow.left.to.line", u"arrow-left-to-line"},
    {u"questionmark.circle", u"circle-question-mark"},
    {u"keyboard", u"keyboard"},
    {u"plus.square", u"square-plus"},
    {u"plus.circle", u"circle-plus"},
    {u"plus.square.on.square", u"copy-plus"},
    {u"circle.lefthalf.striped.horizontal", u"blend"},
    {u"chevron.left.forwardslash.chevron.right", u"code-xml"},
    {u"folder", u"folder"},
    {u"minus.circle", u"circle-minus"},
    {u"magnifyingglass", u"search"},
    {u"arrow.clockwise", u"refresh-cw"},
    {u"folder.badge.plus", u"folder-plus"},
    {u"folder.badge.gearshape", u"folder-cog"},
    {u"rectangle.split.2x1", u"columns-2"},
    {u"list.bullet.rectangle", u"list-ordered"},
    {u"character.cursor.ibeam", u"text-cursor-input"},
    {u"textformat.size.larger", u"a-arrow-up"},
    {u"textformat.size.smaller", u"a-arrow-down"},
    {u"bold", u"bold"},
    {u"textformat", u"type"},
    {u"arrow.up.right", u"arrow-up-right"},
    {u"tray.2", u"archive"},
    {u"circle.hexagongrid.fill", u"hexagon"},
    {u"eyedropper.halffull", u"pipette"},
    {u"eyedropper.full", u"pipette"},
    {u"paintpalette", u"palette"},
    {u"circle.lefthalf.filled.inverse", u"contrast"},
    {u"square.grid.3x3", u"grid-3x3"},
    {u"checkmark", u"check"},
    {u"chevron.right", u"chevron-right"},
    {u"chevron.up", u"chevron-up"},
    {u"chevron.left", u"chevron-left"},
    {u"slider.horizontal.3", u"sliders-horizontal"},
};

} // namespace

std::optional<QString> SymbolImage::fileFor(QStringView symbolName)
{
    // Names must match whole and in case. Several may share a file: "eyedropper" and
    // "eyedropper.full" both give "pipette".
    for (const auto& [symbol, file] : symbols) {
        if (symbolName == QStringView(symbol))
            return QStringView(file).toString();
    }
    return std::nullopt;
}

namespace {

// The leading colon makes QFile look among the Qt resources: "trash-2" gives
// ":/Icons/Symbols/trash-2.svg".
QString resourcePath(const QString& file)
{
    return QStringLiteral(":/Icons/Symbols/") + file + QStringLiteral(".svg");
}

} // namespace

std::optional<SvgImage> SymbolImage::named(QStringView symbolName)
{
    const auto file = fileFor(symbolName);
    if (!file)
        return std::nullopt;
    QFile svg(resourcePath(*file));
    // A mapped name whose file cannot be opened gives the same empty result as an unknown name.
    if (!svg.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read as a template, so only the shape counts and the caller's tint gives the colour. Data
    // that is not a valid SVG gives nothing.
    return SvgImage::fromData(svg.readAll(), true);
}

QIcon SymbolImage::menuIcon(QStringView symbolName)
{
    const auto file = fileFor(symbolName);
    // Checked now because a deferred icon is not null even when its load later fails. A file that
    // exists but cannot be parsed still gets an icon, which draws nothing.
    if (!file || !QFile::exists(resourcePath(*file)))
        return {};
    // The lambda keeps a string of its own: it runs when the icon is first drawn, when the text
    // behind the caller's view may be gone.
    return SvgImage::deferredMenuIcon([name = symbolName.toString()] { return named(name); });
}
