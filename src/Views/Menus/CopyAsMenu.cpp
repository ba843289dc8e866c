/*
 * Fills menus with ways to copy a colour as text, send it to an editor, or place it on the
 * contrast board. The copy formats come from FormatList, which gets its labels and action from
 * here; a chosen format ends in copy, which writes the pasteboard and shows a notice. The contrast
 * entries are first built as plain items and then turned into actions. Since these actions run
 * later than the code that builds them, they hold the workspace weakly and do nothing once it has
 * gone.
 */
#include "Views/Menus/CopyAsMenu.h"

#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Services/Pasteboard.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Menus/FormatList.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CopyAsMenu", text);
}

// The id is what the preferences and the callers' lists are matched against. The first half of
// each target is handed to the editor and the second is only shown.
struct Integration {
    QString id;
    QString title;
    std::vector<std::pair<QString, QString>> targets; // target, item title
};

// The order here is the order in which enabledIntegrations lists them.
const std::vector<Integration>& integrations()
{
    static const std::vector<Integration> all{
        {QStringLiteral("photoshop"),
         QStringLiteral("Photoshop"),
         {{QStringLiteral("photoshopForeground"), QStringLiteral("PS Foreground")},
          {QStringLiteral("photoshopBackground"), QStringLiteral("PS Background")}}},
        {QStringLiteral("illustrator"),
         QStringLiteral("Illustrator"),
         {{QStringLiteral("illustratorFill"), QStringLiteral("AI Fill")},
          {QStringLiteral("illustratorStroke"), QStringLiteral("AI Stroke")}}},
    };
    return all;
}

QString literal(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}

} // namespace

namespace CopyAsMenu {

// For a colour with transparency, a format that has an alpha counterpart shows both names with an
// arrow between them. Opaque colours and formats without a counterpart show the plain name.
QString label(ColorFormat format, bool shortLabel, const TvColor& color)
{
    const auto sibling = ColorFormats::alphaSibling(format);
    if (sibling && color.a < ColorFormats::opaqueAlpha)
        return FormatList::defaultLabel(format, shortLabel) + QStringLiteral("  \u2192  ") +
               FormatList::defaultLabel(*sibling, shortLabel);
    return FormatList::defaultLabel(format, shortLabel);
}

// The text is made once and used for both the pasteboard and the notice, so the notice shows
// exactly what was copied. The follow-up runs last and may be empty.
void copy(ColorFormat format, const TvColor& color, AppState& state, const std::function<void()>& afterChoosing)
{
    const QString name = state.exportName(color);
    const FormatOptions options = Preferences::shared().formatOptions();
    const QString text = ColorFormats::string(format, color, name, options);
    Pasteboard::copyColor(color, text);
    state.showNotice(tr("Copied %1").arg(text), AppState::noticeSeconds, AppState::ToastPlace::own);
    if (afterChoosing)
        afterChoosing();
}

// Goes through the table rather than the stored setting, so the result has a fixed order and an
// enabled id that the table does not know is dropped.
QStringList enabledIntegrations()
{
    const auto& enabled = Preferences::shared().enabledIntegrations();
    QStringList out;
    for (const auto& integration : integrations()) {
        if (enabled.contains(integration.id))
            out.append(integration.id);
    }
    return out;
}

void fill(QMenu& menu, const TvColor& color, AppState& state, std::function<void()> afterChoosing,
          const QStringList& wanted)
{
    const QPointer<AppState> target(&state);
    FormatList::Options options;
    options.label = [color](ColorFormat format, bool shortLabel) { return label(format, shortLabel, color); };
    // If the workspace has gone, nothing is copied and the follow-up does not run either.
    options.action = [target, color, afterChoosing](ColorFormat format) {
        if (target)
            copy(format, color, *target, afterChoosing);
    };
    FormatList::fill(menu, options);
    // Leaving here keeps a separator from ending the menu with nothing beneath it.
    if (wanted.isEmpty())
        return;
    menu.addSeparator();
    const auto& seams = ColourMenuSeams::shared();
    for (const QString& id : wanted) {
        const auto it = std::find_if(integrations().begin(), integrations().end(),
                                     [&id](const Integration& i) { return i.id == id; });
        // An id that is not in the table is passed over without an entry.
        if (it == integrations().end())
            continue;
        QMenu* sub = menu.addMenu(it->title);
        for (const auto& [targetName, title] : it->targets) {
            QAction* send = sub->addAction(literal(title));
            // The editor's answer is not shown, and the menu's follow-up does not run.
            QObject::connect(send, &QAction::triggered, send, [color, targetName = targetName] {
                // Looked up at the click, not when the menu is built, so a handler set in between
                // is used; with none set, the click does nothing.
                if (const auto& run = ColourMenuSeams::shared().sendToEditor)
                    (void)run(color, targetName);
            });
        }
        // The submenu stays in place but greyed out when the editor is not installed, or when no
        // check for that has been provided.
        sub->setEnabled(seams.isInstalled && seams.isInstalled(id));
    }
}

QMenu* addSubmenu(QMenu& menu, const QString& title, const TvColor& color, AppState& state,
                  std::function<void()> afterChoosing, const QStringList& integrations)
{
    QMenu* sub = menu.addMenu(literal(title));
    fill(*sub, color, state, std::move(afterChoosing), integrations);
    return sub;
}

} // namespace CopyAsMenu

namespace ContrastMenuItems {

// The code is lowered before the lookup, so this relies on the held codes being in lower case and
// carrying their alpha.
bool isHeld(const TvColor& color)
{
    return ContrastBoard::shared().heldHexes().contains(color.hexWithAlpha().toLower());
}

// The first title reflects whether the colour is held when the items are built, while the action
// toggles whatever holds at the click. Callers get the items as data and decide how to show them.
std::vector<ClosureMenu::Item> items(const TvColor& color, AppState& state, AppState::ToastPlace place)
{
    using Item = ClosureMenu::Item;
    // The actions run once the menu has closed: the workspace may be gone.
    const auto on = [target = QPointer<AppState>(&state)](std::function<void(AppState&)> body) {
        return [target, body] {
            if (target)
                body(*target);
        };
    };
    return {Item::plain(isHeld(color) ? tr("Remove from Contrast") : tr("Send to Contrast"),
                        on([color, place](AppState& s) { s.toggleContrast(color, place); })),
            Item::separator(),
            Item::plain(tr("Use as the Text"), on([color, place](AppState& s) {
                            s.sendToContrast(color, ContrastBoard::Role::text, place);
                        })),
            Item::plain(tr("Use as the Ground"), on([color, place](AppState& s) {
                            s.sendToContrast(color, ContrastBoard::Role::ground, place);
                        }))};
}

void add(QMenu& menu, const TvColor& color, AppState& state, AppState::ToastPlace place)
{
    // The list stays alive for the whole loop, and taking its items by plain reference lets each
    // action be moved out instead of copied.
    for (ClosureMenu::Item& item : items(color, state, place)) {
        if (item.kind == ClosureMenu::Item::Kind::separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.title);
        QObject::connect(action, &QAction::triggered, action, std::move(item.action));
    }
}

} // namespace ContrastMenuItems
