#pragma once

// Menus read back as text, one line an entry: "[x] " for a checked row,
// "> " for a submenu, "# " for a heading, "---" for a separator.
#include <QAction>
#include <QMenu>
#include <QStringList>

inline QStringList menuLines(const QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            out << QStringLiteral("---");
        else if (action->menu())
            out << QStringLiteral("> ") + action->text();
        else if (!action->isEnabled() && !action->isCheckable() && action->font().weight() == QFont::DemiBold)
            out << QStringLiteral("# ") + action->text();
        else
            out << (action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text();
    }
    return out;
}

// The action titled `text` in the menu, looking into submenus when `deep`.
inline QAction* menuAction(const QMenu* menu, const QString& text, bool deep = false)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (deep && action->menu()) {
            if (QAction* inner = menuAction(action->menu(), text, true))
                return inner;
        }
    }
    return nullptr;
}

inline QMenu* submenu(const QMenu* menu, const QString& text)
{
    QAction* action = menuAction(menu, text);
    return action ? action->menu() : nullptr;
}
