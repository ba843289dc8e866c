/*
 * Builds the menu from which a role takes its colour. Held colours come first and pass their id
 * straight to the caller's callback; a palette colour is put on the board when picked and its new
 * id goes through the same callback. One source is listed inline without the colours already held,
 * while several become one group each. The row closures run after the list has been returned, so
 * they own what they use and guard the board.
 */
#include "Views/Contrast/ContrastRoleMenu.h"

#include "Model/ColorKeys.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ContrastRoleMenu", text);
}

QString rowTitle(const QString& name, const TvColor& colour)
{
    return name + QStringLiteral("   ") + ContrastRoleMenu::code(colour);
}

} // namespace

QString ContrastRoleMenu::code(const TvColor& colour)
{
    // `hexWithAlpha` gets its "#" added here, while `hex` is used as it comes. Alpha 1 gives six
    // digits and alpha 0.5 gives eight.
    return colour.a >= 0.999 ? colour.hex() : QStringLiteral("#") + colour.hexWithAlpha();
}

std::vector<ClosureMenu::Item> ContrastRoleMenu::choices(ContrastBoard& board,
                                                         const std::optional<ContrastBoard::Entry>& current,
                                                         std::function<void(const QUuid&)> choose,
                                                         const QList<ContrastSources::Source>& sources)
{
    std::vector<ClosureMenu::Item> held;
    for (const ContrastBoard::Entry& entry : board.entries()) {
        // With no current entry no row is ticked. The tick compares ids, not colours.
        const bool isCurrent = current && current->id == entry.id;
        // The swatch is drawn as the board's vision setting shows it, while the title keeps the
        // code of the real colour.
        held.push_back(ClosureMenu::Item::row(rowTitle(ContrastBoard::displayName(entry), entry.color),
                                              Visions::simulate(board.vision(), entry.color), isCurrent,
                                              [choose, id = entry.id] { choose(id); }));
    }

    // A palette colour is held first (reusing an entry of the same code), then chosen.
    QPointer<ContrastBoard> guarded(&board);
    // The helper captures by reference because it is only called inside this function; the row
    // closures it makes capture by value because they outlive it.
    auto rows = [&](const QList<TvColor>& colours) {
        std::vector<ClosureMenu::Item> items;
        // At most 32 rows are made per palette. One of 40 colours gives 32 rows and a closing line
        // that counts the other 8.
        const qsizetype shown = std::min<qsizetype>(colours.size(), 32);
        for (qsizetype i = 0; i < shown; ++i) {
            const TvColor colour = colours[i];
            const QString name = ContrastBoard::displayName({QUuid(), colour, std::nullopt});
            items.push_back(
                ClosureMenu::Item::row(rowTitle(name, colour), colour, false, [guarded, choose, colour] {
                    // The board may be gone by the time a row is picked; then nothing is held or
                    // chosen.
                    if (!guarded)
                        return;
                    // Held and chosen in one step; the choice names it.
                    const ContrastBoard::Edit edit(*guarded, ContrastBoard::Act::change);
                    choose(guarded->hold(colour).id);
            }));
        }
        if (colours.size() > 32) {
            items.push_back(ClosureMenu::Item::heading(
                tr("and %1 more, sent from the palette itself").arg(colours.size() - 32)));
        }
        return items;
    };

    if (held.empty() && sources.isEmpty())
        return {ClosureMenu::Item::heading(tr("No palette open \u00B7 open one, or send a colour here"))};
    if (sources.isEmpty())
        return held;

    std::vector<ClosureMenu::Item> items = held;
    if (sources.size() == 1) {
        const ContrastSources::Source& source = sources.first();
        // With held #FF0000 and a palette of #FF0000 and #00FF00, only #00FF00 is listed under the
        // heading. The check is against held colours alone, so a colour repeated within the
        // palette stays repeated.
        QSet<QString> heldKeys;
        for (const ContrastBoard::Entry& entry : board.entries())
            heldKeys.insert(ColorKeys::hexKey(entry.color));
        QList<TvColor> fresh;
        for (const TvColor& colour : source.colours) {
            if (!heldKeys.contains(ColorKeys::hexKey(colour)))
                fresh.append(colour);
        }
        // Returning here keeps a separator and a "From" heading from standing over nothing.
        if (fresh.isEmpty())
            return held;
        if (!held.empty())
            items.push_back(ClosureMenu::Item::separator());
        items.push_back(ClosureMenu::Item::heading(tr("From %1").arg(source.title)));
        for (auto& item : rows(fresh))
            items.push_back(std::move(item));
        return items;
    }
    if (!held.empty())
        items.push_back(ClosureMenu::Item::separator());
    items.push_back(ClosureMenu::Item::heading(tr("From")));
    for (const ContrastSources::Source& source : sources) {
        // Groups list their whole palette, held colours included; the number in the title is the
        // full count, even beyond the 32 rows shown.
        items.push_back(ClosureMenu::Item::group(
            source.title + QStringLiteral("  \u00B7  ") + QString::number(source.colours.size()), source.colours,
            rows(source.colours)));
    }
    return items;
}
