/*
 * Finds what a colour is called and whether a registered palette holds it. Palettes come through
 * the callbacks of one process-wide source, which setWorkspaceSource() replaces; a callback left
 * empty simply yields no palettes. Colours match by their ColorKeys::hexKey, not by raw
 * components, here and in every lookup below.
 */
#include "Contrast/ContrastBoard.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"

namespace {

ContrastBoard::WorkspaceSource& source()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files start up.
    static ContrastBoard::WorkspaceSource s;
    return s;
}

QList<ContrastBoard::OpenPalette> registeredPalettes()
{
    return source().registered ? source().registered() : QList<ContrastBoard::OpenPalette>();
}

// The name of the first named swatch with the key; an unnamed match does not end the search.
std::optional<QString> namedSwatch(const ContrastBoard::OpenPalette& palette, const QString& key)
{
    for (qsizetype i = 0; i < palette.colours.size(); ++i) {
        // The ids run parallel to the colours but may be fewer; a swatch past their end has no id
        // to look a name up by.
        if (i >= palette.swatchIDs.size())
            break;
        if (ColorKeys::hexKey(palette.colours[i]) != key)
            continue;
        const auto name = palette.names.constFind(palette.swatchIDs[i]);
        if (name != palette.names.constEnd())
            return *name;
    }
    return std::nullopt;
}

} // namespace

void ContrastBoard::setWorkspaceSource(WorkspaceSource s)
{
    source() = std::move(s);
}

std::optional<QString> ContrastBoard::ownName(const TvColor& color)
{
    const QString key = ColorKeys::hexKey(color);
    const std::optional<OpenPalette> current = source().current ? source().current() : std::nullopt;
    // The current palette goes first, so its name wins when several palettes name the same colour.
    if (current) {
        if (auto name = namedSwatch(*current, key))
            return name;
    }
    for (const OpenPalette& palette : registeredPalettes()) {
        // Already searched above, if it is registered too.
        if (current && palette.workspace == current->workspace)
            continue;
        if (auto name = namedSwatch(palette, key))
            return name;
    }
    return std::nullopt;
}

// With no registered palette every colour is loose. To ask about many colours at once, use
// areLoose().
bool ContrastBoard::isLoose(const TvColor& color)
{
    const QString key = ColorKeys::hexKey(color);
    for (const OpenPalette& palette : registeredPalettes()) {
        for (const TvColor& swatch : palette.colours) {
            if (ColorKeys::hexKey(swatch) == key)
                return false;
        }
    }
    return true;
}

QList<bool> ContrastBoard::areLoose(const QList<TvColor>& colors)
{
    // One pass over the palettes for all of them: a full board against many
    // large palettes would otherwise key every swatch once per colour.
    QSet<QString> held;
    for (const OpenPalette& palette : registeredPalettes()) {
        for (const TvColor& swatch : palette.colours)
            held.insert(ColorKeys::hexKey(swatch));
    }
    // One answer per input colour in the same order, duplicates included, so callers can match
    // them by index.
    QList<bool> out;
    out.reserve(colors.size());
    for (const TvColor& color : colors)
        out.append(!held.contains(ColorKeys::hexKey(color)));
    return out;
}

QString ContrastBoard::displayName(const Entry& entry)
{
    // A name in a palette outranks the one the entry carries; the general colour names come last.
    if (auto name = ownName(entry.color))
        return *name;
    if (entry.givenName)
        return *entry.givenName;
    return ColorNames::shared().name(entry.color);
}
