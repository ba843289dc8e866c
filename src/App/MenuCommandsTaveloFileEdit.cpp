// The Tavelo, File and Edit menus: about, updates, settings and quit; saving,
// installing and closing; undo, redo and the focused field's own edits.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "App/TaveloApp.h"
#include "Platform/AfterNestedLoops.h"
#include "Settings/Preferences.h"
#include "Services/Updates.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceServices.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

using namespace MenuCommandsParts;

namespace {

// The focused text field's own command, when it has one.
bool textCommand(const char* slot)
{
    // Null while no widget of the application holds the keyboard focus, for instance while another
    // application is in use; the command then does nothing.
    QWidget* focus = QApplication::focusWidget();
    // indexOfMethod looks up a full signature, so the slot name "cut" becomes "cut()"; -1 means
    // the focused widget has no such method. Asking first spares invokeMethod's warning when the
    // focus is on a button or a list.
    if (!focus || focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(
                      (QByteArray(slot) + "()").constData())) < 0)
        return false;
    // The call goes by name, so a line edit and a text edit both answer without their types being
    // known here.
    return QMetaObject::invokeMethod(focus, slot);
}

// Puts up a message box for the update check. The lambda copies the text and the icon, so it does
// not depend on the caller's variables when it runs.
void showUpdateText(const QString& text, QMessageBox::Icon icon)
{
    afterNestedLoops(nullptr, [text, icon] {
        QMessageBox box(WindowRegistry::askingWindow());
        box.setIcon(icon);
        // The text can carry a version or an error message from the check. With Qt's automatic
        // detection, one that looks like HTML would be laid out as markup instead of shown as
        // written.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        // Runs its own event loop until the user answers, which is why the box can live on the
        // stack.
        box.exec();
    });
}

// Turns the result of a check into one sentence. Each kind reads just the fields that belong to
// it: version and page for a newer release, message for a failure.
void showUpdateOutcome(const Updates::Result& result)
{
    QString text;
    // There is no default case: a kind added to the enum needs its own case here, or the box opens
    // with an empty text.
    switch (result.kind) {
    case Updates::Result::Kind::upToDate:
        text = QObject::tr("Tavelo is up to date.");
        break;
    case Updates::Result::Kind::newer:
        // Both values go into one arg call, which fills the places in a single pass. With two
        // chained calls, a "%2" inside the version would be taken for the place of the address.
        text = QObject::tr("Tavelo %1 is available at %2").arg(result.version, result.page.toString());
        break;
    case Updates::Result::Kind::failed:
        text = QObject::tr("The update check failed: %1").arg(result.message);
        break;
    }
    showUpdateText(text, result.kind == Updates::Result::Kind::failed ? QMessageBox::Warning
                                                                      : QMessageBox::Information);
}

} // namespace

// The openers are read from Preferences inside the lambdas, at the click and not while the menu is
// built, so one installed later still works.
void MenuCommands::buildApplicationMenu()
{
    MenuPlan& menu = plan(tr("Tavelo"));
    add(menu, QStringLiteral("app.about"), tr("About Tavelo"), {}, QStringLiteral("info.circle"),
        [] { openWith(Preferences::shared().openAboutWindow); });
    add(menu, QStringLiteral("app.updates"), tr("Check for Updates\u2026"), {}, QStringLiteral("arrow.down.circle"), [] {
        auto& updates = Updates::shared();
        // Nothing failed: the build never looks, as Settings says.
        if (!updates.isConfigured()) {
            showUpdateText(tr("This build has no update address, so it never looks for updates."),
                           QMessageBox::Information);
            return;
        }
        // The handler must end its own connection, but connect returns the handle only after the
        // lambda is made. Both share this one: it is filled by the assignment and read when the
        // signal comes, after this function has returned.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(&updates, &Updates::checkFinished, qApp, [once](const Updates::Result& result) {
            // One click gives one answer. Without this, the next checkFinished would open a box
            // for this click again.
            disconnect(*once);
            showUpdateOutcome(result);
        });
        // Started after connecting, so a result that is ready at once still finds its listener.
        updates.checkForUpdates();
    });
    menu.addSeparator();
    add(menu, QStringLiteral("app.settings"), tr("Settings\u2026"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
        QStringLiteral("gearshape"), [] { openWith(Preferences::shared().openSettingsWindow); });
    menu.addSeparator();
    add(menu, QStringLiteral("app.quit"), tr("Quit Tavelo"), QKeySequence(Qt::CTRL | Qt::Key_Q), {}, [] {
        if (TaveloApp* app = TaveloApp::instance())
            app->quit();
    });
}

// Save, Save As and Install look up target() when triggered and do nothing while its custom
// palette is empty. They test this themselves, because nothing here disables the items.
void MenuCommands::buildFileMenu()
{
    MenuPlan& menu = plan(tr("File"));
    add(menu, QStringLiteral("file.new"), tr("New Window"), QKeySequence(Qt::CTRL | Qt::Key_N),
        QStringLiteral("macwindow.badge.plus"), [] { openWith(Preferences::shared().openNewWindow); });
    add(menu, QStringLiteral("file.save"), tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
        QStringLiteral("square.and.arrow.down"), [] {
            AppState& state = target();
            if (!state.customPalette().empty())
                state.savePalette();
        });
    add(menu, QStringLiteral("file.saveAs"), tr("Save As\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        QStringLiteral("square.and.arrow.down.on.square"), [] {
            AppState& state = target();
            // The panel is a hook that may not be installed; it is tested before the call, so the
            // command then has no effect.
            if (!state.customPalette().empty() && WorkspaceServices::shared().runSaveAsPanel)
                WorkspaceServices::shared().runSaveAsPanel(state);
        });
    add(menu, QStringLiteral("file.install"), tr("Install in Colour Picker\u2026"), {}, QStringLiteral("swatchpalette"),
        [] {
            AppState& state = target();
            if (!state.customPalette().empty() && WorkspaceServices::shared().runSavePrompt)
                WorkspaceServices::shared().runSavePrompt(state);
        });
    menu.addSeparator();
    add(menu, QStringLiteral("file.clear"), tr("Clear This Window"), QKeySequence(Qt::CTRL | Qt::Key_K),
        QStringLiteral("trash"), [] { TaveloApp::clearFrontWindow(); });
    menu.addSeparator();
    add(menu, QStringLiteral("file.close"), tr("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), {}, [] {
        // Acts on whichever window of the application is active, a dialog included, and not on the
        // command target. close() asks the window first, and its close event may refuse.
        if (QWidget* key = QApplication::activeWindow())
            key->close();
    });
}

// Undo and Redo go to the application's own history; the four field commands go by slot name to
// whatever widget has the focus when they are triggered.
void MenuCommands::buildEditMenu()
{
    MenuPlan& menu = plan(tr("Edit"));
    add(menu, QStringLiteral("edit.undo"), tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
        QStringLiteral("arrow.uturn.backward"), [] { AppUndo::shared().undo(); });
    add(menu, QStringLiteral("edit.redo"), tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        QStringLiteral("arrow.uturn.forward"), [] { AppUndo::shared().redo(); });
    menu.addSeparator();
    // The focused field keeps its own keys for these; the menu only shows them.
    const struct {
        const char* name;
        // Only marked for translation here; the loop below passes it through tr() to get the text
        // shown.
        const char* title;
        const char* slot;
        QKeySequence key;
    } fields[] = {{"edit.cut", QT_TR_NOOP("Cut"), "cut", QKeySequence::Cut},
                  {"edit.copy", QT_TR_NOOP("Copy"), "copy", QKeySequence::Copy},
                  {"edit.paste", QT_TR_NOOP("Paste"), "paste", QKeySequence::Paste},
                  {"edit.selectAll", QT_TR_NOOP("Select All"), "selectAll", QKeySequence::SelectAll}};
    for (const auto& f : fields) {
        // The key argument stays empty and the key goes to showKey instead, so that the action
        // does not compete with the field for it. The slot pointer is copied into the lambda: it
        // points to a string literal, which outlives this array.
        QAction* a = add(menu, QString::fromLatin1(f.name), tr(f.title), {}, {}, [slot = f.slot] { textCommand(slot); });
        showKey(a, f.key);
    }
}
