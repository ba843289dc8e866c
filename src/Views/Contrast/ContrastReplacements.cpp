/*
 * Offers a kept colour change to the open workspaces and carries it out on request. The shorter
 * overload collects workspaces from the registry and hands them to the longer one, which builds a
 * choice for each palette containing the old colour. Nothing changes while the list is built; the
 * work sits in each choice's action, which may run later and so holds guarded pointers and its own
 * copies of the colours. Colours are matched throughout by their hex key.
 */
#include "Views/Contrast/ContrastReplacements.h"

#include "Contrast/ContrastBoard.h"
#include "Model/ColorKeys.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/Workspaces.h"

#include <QPointer>

std::vector<AddToPaletteChoice> ContrastReplacements::choices(ContrastBoard& board, ContrastViewState& state,
                                                              const TvColor& old, const TvColor& replacement,
                                                              const std::vector<AppState*>& workspaces)
{
    // Computed once, then copied into each action, so the palette test here and the board and
    // origin tests at run time use the same key.
    const QString oldKey = ColorKeys::hexKey(old);
    std::vector<AddToPaletteChoice> out;
    for (AppState* workspace : workspaces) {
        if (!workspace)
            continue;
        // One pass both copies the palette for the choice's stripes and finds out whether the old
        // colour is in it; a palette without it yields no choice.
        QList<TvColor> stripes;
        bool holds = false;
        for (const TvColor& c : workspace->customPalette()) {
            stripes.append(c);
            holds = holds || ColorKeys::hexKey(c) == oldKey;
        }
        if (!holds)
            continue;
        // Each object can be destroyed before the choice is picked, and each is checked on its
        // own: a closed workspace still leaves the board and the origins to be updated.
        QPointer<AppState> guarded(workspace);
        QPointer<ContrastBoard> b(&board);
        QPointer<ContrastViewState> s(&state);
        AddToPaletteChoice choice;
        choice.id = QStringLiteral("replace-") + workspace->id().toString(QUuid::WithoutBraces).toUpper();
        choice.label = workspace->listName();
        choice.stripes = stripes;
        choice.action = [guarded, b, s, old, replacement, oldKey] {
            // The palette and the board change as one step: the notice's Undo takes back both.
            const AppUndo::OneStep step;
            if (guarded)
                guarded->replaceInPalette(old, replacement);
            if (b) {
                // The first entry with the old key is replaced and the loop ends there, so it
                // doesn't go on walking the list after changing it.
                for (const ContrastBoard::Entry& e : b->entries()) {
                    if (ColorKeys::hexKey(e.color) == oldKey) {
                        const ContrastBoard::Edit edit(*b, ContrastBoard::Act::replace);
                        b->replace(e.id, replacement);
                        break;
                    }
                }
            }
            // The colour "Back to" would restore is gone from the palette.
            if (s) {
                // Both sides are checked, because text and ground can each remember the same old
                // colour.
                for (auto side : {ContrastViewState::Side::text, ContrastViewState::Side::ground}) {
                    const auto origin = s->origin(side);
                    if (origin && ColorKeys::hexKey(origin->color) == oldKey)
                        s->setOrigin(side, std::nullopt);
                }
            }
        };
        out.push_back(std::move(choice));
    }
    return out;
}

std::vector<AddToPaletteChoice> ContrastReplacements::choices(ContrastBoard& board, ContrastViewState& state,
                                                              const TvColor& old, const TvColor& replacement)
{
    std::vector<AppState*> workspaces;
    auto& registry = Workspaces::shared();
    for (const QUuid& id : registry.order()) {
        // An id without a state yields null here and is passed over.
        if (AppState* s = registry.states().value(id))
            workspaces.push_back(s);
    }
    return choices(board, state, old, replacement, workspaces);
}
