/*
 * Finds the SVG glyph of a harmony mode and turns it into a menu icon, keeping the results in one
 * process-wide cache. image() starts from outline(), so a mode without a glyph gives no icon,
 * active or not. Outlines are stored by mode and coloured copies by mode and colour.
 */
#include "Views/Workspace/Frame/ModeIcon.h"

#include "Views/Kit/Images/AppGlyph.h"

#include <map>

namespace {

struct Cache {
    std::map<QString, std::optional<SvgImage>> outlines;
    std::map<QString, QIcon> sealed;
    QStringList roots = AppGlyph::defaultRoots();
    int copies = 0;
};

Cache& cache()
{
    static Cache shared;
    return shared;
}

} // namespace

std::optional<SvgImage> ModeIcon::outline(HarmonyMode mode)
{
    const QString key = QStringLiteral("mode-") + ::caseName(mode);
    auto& outlines = cache().outlines;
    if (const auto it = outlines.find(key); it != outlines.end())
        return it->second;
    // A failed load is stored too, as an empty optional, so a missing glyph is not searched for
    // again until the cache is reset.
    auto glyph = AppGlyph::load(key, cache().roots);
    outlines.emplace(key, glyph);
    return glyph;
}

std::optional<QIcon> ModeIcon::image(HarmonyMode mode, bool active, const QColor& seal)
{
    const auto glyph = outline(mode);
    if (!glyph)
        return std::nullopt;
    if (!active)
        return glyph->menuIcon();
    // The colour is part of the key with its alpha, as in "#ffaa3311", so a changed seal colour
    // gets a copy of its own.
    const QString key = QStringLiteral("seal-") + ::caseName(mode) + u'-' + seal.name(QColor::HexArgb);
    auto& sealed = cache().sealed;
    if (const auto it = sealed.find(key); it != sealed.end())
        return it->second;
    // The glyph's shape in the seal colour, not a template: menus do not tint it.
    const QIcon icon(glyph->pixmap(seal, QSizeF(15, 15)));
    ++cache().copies;
    sealed.emplace(key, icon);
    return icon;
}

void ModeIcon::setRootsForTests(const QStringList& roots)
{
    cache().roots = roots;
}

void ModeIcon::resetForTests()
{
    const QStringList roots = cache().roots;
    cache() = Cache{};
    cache().roots = roots;
}

int ModeIcon::sealCopiesMade()
{
    return cache().copies;
}
