// The application-wide settings a workspace offers as its own, the window
// levels, the pick hot key, and folding while the application is inactive.
#include "Workspace/AppState.h"

#include "Settings/Preferences.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <QCoreApplication>

namespace {

// AppState keeps no copy of these settings. The getters and setters below all go to this one
// shared object, so a value set through one workspace is the value another one reads.
Preferences& settings()
{
    return Preferences::shared();
}

} // namespace

Appearance AppState::appearance() const
{
    return settings().appearance();
}

void AppState::setAppearance(Appearance value)
{
    settings().setAppearance(value);
}

TypeSize AppState::typeSize() const
{
    return settings().typeSize();
}

void AppState::setTypeSize(TypeSize value)
{
    settings().setTypeSize(value);
}

SwatchBackdrop AppState::swatchBackdrop() const
{
    return settings().swatchBackdrop();
}

void AppState::setSwatchBackdrop(SwatchBackdrop value)
{
    settings().setSwatchBackdrop(value);
}

TvColor AppState::backdropColour() const
{
    return settings().backdropColour();
}

void AppState::setBackdropColour(const TvColor& value)
{
    settings().setBackdropColour(value);
}

bool AppState::showsWatermark() const
{
    return settings().showsWatermark();
}

void AppState::setShowsWatermark(bool value)
{
    settings().setShowsWatermark(value);
}

bool AppState::alwaysOnTop() const
{
    return settings().alwaysOnTop();
}

void AppState::setAlwaysOnTop(bool value)
{
    settings().setAlwaysOnTop(value);
    // Must follow the store above, because applyWindowLevel() reads the setting back instead of
    // being handed the value.
    applyWindowLevel();
}

bool AppState::collapseWhenInactive() const
{
    return settings().collapseWhenInactive();
}

void AppState::setCollapseWhenInactive(bool value)
{
    settings().setCollapseWhenInactive(value);
    // Dropping the mark does not unfold anything: a workspace that is folded now stays folded, and
    // applicationBecameActive() will no longer open it.
    if (!value)
        setCollapsedAutomatically(false);
}

bool AppState::includeSystemPalettes() const
{
    return settings().includeSystemPalettes();
}

void AppState::setIncludeSystemPalettes(bool value)
{
    settings().setIncludeSystemPalettes(value);
}

bool AppState::rescanOnLaunch() const
{
    return settings().rescanOnLaunch();
}

void AppState::setRescanOnLaunch(bool value)
{
    settings().setRescanOnLaunch(value);
}

QString AppState::rgbProfile() const
{
    return settings().rgbProfile();
}

void AppState::setRgbProfile(const QString& value)
{
    settings().setRgbProfile(value);
}

QString AppState::cmykProfile() const
{
    return settings().cmykProfile();
}

void AppState::setCmykProfile(const QString& value)
{
    settings().setCmykProfile(value);
}

LabIlluminant AppState::labIlluminant() const
{
    return settings().labIlluminant();
}

void AppState::setLabIlluminant(LabIlluminant value)
{
    settings().setLabIlluminant(value);
}

bool AppState::hotKeyEnabled() const
{
    return settings().hotKeyEnabled();
}

void AppState::setHotKeyEnabled(bool value)
{
    settings().setHotKeyEnabled(value);
    // Run after the store, since applyHotKey() decides from the saved setting whether to claim or
    // release the key.
    applyHotKey();
}

HotKeyCombo AppState::hotKeyCombo() const
{
    return settings().hotKeyCombo();
}

void AppState::setHotKeyCombo(HotKeyCombo value)
{
    settings().setHotKeyCombo(value);
    applyHotKey();
}

void AppState::setHangSide(HangSide value)
{
    // Saved as text; a value other than left is written as "right".
    settings().setHangSide(value == HangSide::left ? QStringLiteral("left") : QStringLiteral("right"));
}

// --- Window level and hot key -------------------------------------------------------

void AppState::applyWindowLevel()
{
    // Without an application object the setting is still saved, but no window is looked at.
    if (!QCoreApplication::instance())
        return;
    auto& links = WorkspaceLinks::shared();
    const bool onTop = settings().alwaysOnTop();
    // The setting is shared, so the windows of all workspaces are walked, not just this one's.
    for (const auto& window : links.applicationWindows()) {
        if (!window.visible)
            continue;
        // Library, Bench, Contrast, Settings, cards and pictures are never touched.
        const AppState* state = links.stateOfWindow(window.window);
        if (!state)
            continue;
        // A collapsed workspace floats even when the setting is off; it returns to the normal
        // level only when it is open and the setting is off.
        const auto wanted = onTop || state->isCollapsed() ? WorkspaceLinks::WindowLevel::floating
                                                          : WorkspaceLinks::WindowLevel::normal;
        // A window already at the wanted level is left alone, so repeated calls change nothing.
        if (window.level != wanted)
            links.setWindowLevel(window.window, wanted);
    }
}

void AppState::applyHotKey()
{
    if (!QCoreApplication::instance())
        return;
    auto& links = WorkspaceLinks::shared();
    WorkspaceLinks::HotKeyHandlers handlers;
    // The handlers capture nothing, so they do not depend on this AppState staying alive. The
    // workspace to pick for is looked up at each press.
    handlers.onPress = [] {
        auto& l = WorkspaceLinks::shared();
        AppState* target = nullptr;
        if (const auto current = l.currentWorkspaceID())
            target = WorkspaceServices::shared().existing(*current);
        // Reached when there is no current workspace or its id has no live object. If there is no
        // frontmost one either, the press does nothing.
        if (!target)
            target = l.frontmost();
        if (target)
            l.quickPick(*target);
    };
    handlers.onRegistration = [](bool registered) {
        // The two flags are opposites, so equal values mean the saved one is out of date.
        // Registered with unavailable still true writes false; registered with unavailable false
        // writes nothing.
        if (settings().hotKeyUnavailable() == registered)
            settings().setHotKeyUnavailable(!registered);
    };
    // Installed before the attempt below, so that its result finds a handler.
    links.installHotKeyHandlers(std::move(handlers));

    auto& p = settings();
    // A key that is switched off does not count as unavailable, so the flag is cleared along with
    // the release.
    if (!p.hotKeyEnabled()) {
        links.releaseHotKey();
        p.setHotKeyUnavailable(false);
        return;
    }
    links.setWantedHotKey(p.hotKeyCombo());
    links.observeSessionChanges();
    links.attemptHotKey(p.hotKeyCombo(), QStringLiteral("asked"));
}

// --- Folding while inactive -----------------------------------------------------------

void AppState::applicationResignedActive()
{
    // A workspace that is already folded gets no mark, so coming back to the application will not
    // open one the user folded.
    if (!settings().collapseWhenInactive() || m_isCollapsed)
        return;
    // The mark changes before the toggle, here and on the way back, so toggleCollapsed() runs with
    // the new value in place.
    setCollapsedAutomatically(true);
    toggleCollapsed();
}

void AppState::applicationBecameActive()
{
    if (!settings().collapseWhenInactive() || !m_collapsedAutomatically)
        return;
    setCollapsedAutomatically(false);
    // The workspace may have been opened in the meantime; toggling without this check would fold
    // it.
    if (m_isCollapsed)
        toggleCollapsed();
}
