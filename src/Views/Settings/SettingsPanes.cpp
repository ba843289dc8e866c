/*
 * Maps each settings tab to a newly built pane and repaints a pane's controls after a setting has
 * changed.
 */
#include "Views/Settings/SettingsPanes.h"

#include "Views/Kit/Controls/PrefControls.h"

QWidget* SettingsPanes::make(SettingsTab tab, const StateSource& state, QWidget* parent)
{
    switch (tab) {
    case SettingsTab::general: return new GeneralPane(state, parent);
    case SettingsTab::colour: return new ColourPane(state, parent);
    case SettingsTab::code: return new CodePane(state, parent);
    case SettingsTab::shortcuts: return new ShortcutsPane(state, parent);
    case SettingsTab::library: return new LibraryPane(state, parent);
    }
    // A value outside the listed tabs gives an empty widget, not null, so the caller still has
    // something to lay out.
    return new QWidget(parent);
}

void SettingsPanes::redraw(QWidget* pane)
{
    // Controls read their settings when drawn; menus also size to their title.
    for (auto* child : pane->findChildren<QWidget*>()) {
        if (qobject_cast<PrefMenu*>(child))
            child->updateGeometry();
        child->update();
    }
}
