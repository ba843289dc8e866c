// The quick pick: a colour picked from the screen is copied as code and, by
// the modifier of the click, becomes a seed or joins a palette window.
#include "Workspace/AppState.h"

#include "Model/ColorKeys.h"
#include "Platform/ScreenSampler.h"
#include "Services/Pasteboard.h"
#include "Workspace/WorkspaceServices.h"

namespace {

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

// Where a Shift pick goes: the last key workspace when it builds a palette,
// else this one when it does, else the first open one that does.
AppState* paletteTarget(AppState& picker)
{
    AppState* focus = nullptr;
    if (const auto id = services().currentWorkspace())
        focus = services().existing(*id);
    if (!focus)
        focus = services().frontmost();
    if (focus && focus->mode() == HarmonyMode::paletteBuilder)
        return focus;
    if (picker.mode() == HarmonyMode::paletteBuilder)
        return &picker;
    for (AppState* state : services().openWorkspaces()) {
        if (state && state->mode() == HarmonyMode::paletteBuilder)
            return state;
    }
    return nullptr;
}

} // namespace

void AppState::quickPick()
{
    // The pick acts on this workspace even when its window closed meanwhile,
    // as long as the workspace itself still exists.
    ScreenSampler::shared().pick([self = QPointer<AppState>(this)](std::optional<TvColor> picked,
                                                                   Qt::KeyboardModifiers modifiers) {
        if (!self || !picked)
            return;
        AppState& state = *self;
        const TvColor color = *picked;
        remember(color);
        const QString code =
            ColorFormats::string(state.format(), color, state.exportName(color), state.formatOptions());
        Pasteboard::copyColor(color, code);

        // Ctrl stands for ⌘ and Alt for ⌥; Meta (⌃) counts as no modifier.
        if (modifiers.testFlag(Qt::ControlModifier)) {
            state.showOwnWindow();
            state.setSeed(SeedRole::first, color);
            state.showNotice(tr("First seed %1 · copied").arg(color.hex()), noticeSeconds, ToastPlace::own);
        } else if (modifiers.testFlag(Qt::AltModifier)) {
            state.showOwnWindow();
            state.setSeed(SeedRole::last, color);
            state.showNotice(tr("Last seed %1 · copied").arg(color.hex()), noticeSeconds, ToastPlace::own);
        } else if (modifiers.testFlag(Qt::ShiftModifier)) {
            AppState* target = paletteTarget(state);
            if (!target) {
                state.showNotice(tr("No palette window open · copied %1").arg(code), noticeSeconds,
                                 ToastPlace::own);
                return;
            }
            // A colour already there (alpha included) gets the palette's own refusal.
            const bool already = target->indexOfSameSwatch(color).has_value();
            const std::size_t before = target->customPalette().size();
            if (!already)
                target->showOwnWindow();
            target->addToPalette(color, false);
            if (!already && target->customPalette().size() > before)
                target->showNotice(tr("Added %1 to %2 · copied").arg(color.hex(), target->listName()),
                                   noticeSeconds, ToastPlace::own);
        } else {
            state.showNotice(tr("Copied %1").arg(code), noticeSeconds, ToastPlace::own);
        }
    });
}
