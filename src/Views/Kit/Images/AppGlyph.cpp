/*
 * Finds SVG files by name in a list of root folders and turns them into images, either as
 * fixed-size templates or in their own colours. The named accessors each keep their result in a
 * function-local static, so the search runs on the first call and the returned reference stays
 * valid until the program exits. A failed load is kept as well, so the resources must be available
 * before the first call.
 */
#include "Views/Kit/Images/AppGlyph.h"

#include <QFile>

namespace {

std::optional<QByteArray> readSvg(const QString& name, const QStringList& roots)
{
    // The first file that opens wins, even if its contents later fail to parse; further roots are
    // not tried then. The name is simply appended, so each root must end in a slash.
    for (const QString& root : roots) {
        QFile file(root + name + QStringLiteral(".svg"));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

} // namespace

const QStringList& AppGlyph::defaultRoots()
{
    // "icon-durivid" is looked for as ":/Icons/icon-durivid.svg" first and as ":/icon-durivid.svg"
    // after that.
    static const QStringList roots{QStringLiteral(":/Icons/"), QStringLiteral(":/")};
    return roots;
}

std::optional<SvgImage> AppGlyph::load(const QString& name, const QStringList& roots)
{
    const auto data = readSvg(name, roots);
    if (!data)
        return std::nullopt;
    return SvgImage::fromData(*data, true, QSizeF(15, 15));
}

std::optional<SvgImage> AppGlyph::loadMark(const QString& name, const QStringList& roots)
{
    const auto data = readSvg(name, roots);
    if (!data)
        return std::nullopt;
    return SvgImage::fromData(*data, false);
}

const std::optional<SvgImage>& AppGlyph::durivid()
{
    static const auto image = load(QStringLiteral("icon-durivid"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::addToPalette()
{
    static const auto image = load(QStringLiteral("icon-add-to-palette"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::tearOut()
{
    static const auto image = load(QStringLiteral("icon-tear-out"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::colourTriangle()
{
    static const auto image = load(QStringLiteral("icon-colour-triangle"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::markSumi()
{
    static const auto image = loadMark(QStringLiteral("mark-kamon-sumi"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::markWashi()
{
    static const auto image = loadMark(QStringLiteral("mark-kamon-washi"));
    return image;
}

const std::optional<SvgImage>& AppGlyph::markTyped()
{
    // The lambda lets the conversion to a template run once, as part of initialising the static; a
    // missing mark skips it and stays empty.
    static const auto image = [] {
        auto mark = loadMark(QStringLiteral("mark-typed"));
        // Natural size like the other marks, but drawn in one colour (the seal's).
        if (mark)
            mark = mark->asTemplate();
        return mark;
    }();
    return image;
}
