#include "App/MenuCommands.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Model/NaturalOrder.h"
#include "Platform/AfterNestedLoops.h"
#include "Platform/DesktopOpener.h"
#include "Platform/KeyText.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteLocation.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Images/SymbolImage.h"
#include "Views/Menus/FormatList.h"
#include "Views/Menus/MenuSeams.h"
#include "Views/Menus/VisionSimulation.h"
#include "Views/Shell/WindowShaper.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include "BuildInfo.h"
#include "Services/Toasts.h"
#include "Services/Updates.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

constexpr char openedOrderProperty[] = "tavelo.openedOrder";

// The Window menu lists windows in the order they first showed.
void noteOpened(QWidget* window)
{
    static qint64 opened = 0;
    if (!window->property(openedOrderProperty).isValid())
        window->setProperty(openedOrderProperty, ++opened);
}

QPointer<MenuCommands>& theInstance()
{
    static QPointer<MenuCommands> commands;
    return commands;
}

AppState& target()
{
    return TaveloApp::frontWorkspace();
}

// The target of a command that changes it. With no workspace window open it
// is a workspace nobody sees: its window opens first, so the change lands in view.
AppState& changing()
{
    AppState& state = target();
    state.showOwnWindow();
    return state;
}

// The target as titles and states read it: never made for the reading (the
// registry would register the primary workspace before any window asks).
AppState* peekTarget()
{
    auto& registry = Workspaces::shared();
    if (AppState* current = registry.existing(CurrentWorkspace::shared().id()))
        return current;
    const auto open = registry.registeredInOrder();
    if (!open.empty())
        return open.front();
    return registry.existing(Workspaces::primaryID());
}

QIcon symbolIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    return SymbolImage::menuIcon(name);
}

// The application's glyph, else the symbol, read when the item is first drawn.
QIcon glyphIcon(const std::optional<SvgImage>& (*glyph)(), const QString& fallback)
{
    return SvgImage::deferredMenuIcon([glyph, fallback]() -> std::optional<SvgImage> {
        if (const auto& image = glyph())
            return image;
        return SymbolImage::named(fallback);
    });
}

bool hasSwatches(const AppState& state)
{
    const auto bands = state.currentBands();
    return bands && !bands->swatches.empty();
}

// Runs an opener of the settings when one is installed.
void openWith(const std::function<void()>& opener)
{
    if (opener)
        opener();
}

// The focused text field's own command, when it has one.
bool textCommand(const char* slot)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(
                      (QByteArray(slot) + "()").constData())) < 0)
        return false;
    return QMetaObject::invokeMethod(focus, slot);
}

bool isTextField(const QWidget* widget)
{
    return widget && (widget->inherits("QLineEdit") || widget->inherits("QTextEdit") ||
                      widget->inherits("QPlainTextEdit") || widget->inherits("QAbstractSpinBox"));
}

// Whether a text field has an edit of its own to undo (or redo). A field with
// none leaves the key to the window's history.
bool hasOwnEdit(const QWidget* widget, bool redo)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return redo ? line->isRedoAvailable() : line->isUndoAvailable();
    const QTextDocument* document = nullptr;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        document = text->document();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        document = plain->document();
    if (document)
        return redo ? document->isRedoAvailable() : document->isUndoAvailable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        if (const auto* line = spin->findChild<const QLineEdit*>())
            return redo ? line->isRedoAvailable() : line->isUndoAvailable();
    return false;
}

void showUpdateOutcome(const Updates::Result& result)
{
    QString text;
    switch (result.kind) {
    case Updates::Result::Kind::upToDate:
        text = QObject::tr("Tavelo is up to date.");
        break;
    case Updates::Result::Kind::newer:
        text = QObject::tr("Tavelo %1 is available at %2").arg(result.version, result.page.toString());
        break;
    case Updates::Result::Kind::failed:
        text = QObject::tr("The update check failed: %1").arg(result.message);
        break;
    }
    afterNestedLoops(nullptr, [text] {
        QMessageBox box(QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.exec();
    });
}

} // namespace

// A menu's items as they will be laid out. The actions are made at the start,
// so their keys work and their states follow from the first moment; the
// menu's widgets, its submenus and its items' icons wait for its first opening.
class MenuPlan {
public:
    explicit MenuPlan(QMenu* menu = nullptr) : m_menu(menu) {}

    void addAction(QAction* action, const QString& symbol)
    {
        m_steps.emplace_back([action, symbol](QMenu& menu) {
            if (!symbol.isEmpty())
                action->setIcon(symbolIcon(symbol));
            menu.addAction(action);
        });
    }

    void addSeparator()
    {
        m_steps.emplace_back([](QMenu& menu) { menu.addSeparator(); });
    }

    // A submenu that `item` shows, beside `symbol` when one is named.
    MenuPlan& addMenu(QAction* item, const QString& symbol = {})
    {
        MenuPlan& sub = *m_subs.emplace_back(std::make_unique<MenuPlan>());
        m_steps.emplace_back([item, symbol, &sub](QMenu& menu) {
            if (!symbol.isEmpty())
                item->setIcon(symbolIcon(symbol));
            auto* made = new QMenu(item->text(), &menu);
            item->setMenu(made);
            menu.addAction(item);
            sub.m_menu = made;
            sub.layOut();
        });
        return sub;
    }

    // Runs each time the menu is about to show, once it is laid out.
    void onShow(const std::function<void(QMenu&)>& fill)
    {
        if (m_menu)
            connectShow(fill);
        else
            m_onShow.push_back(fill);
    }

    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] bool isLaidOut() const { return m_laidOut; }

    // Puts the items in the menu, once.
    void layOut()
    {
        if (m_laidOut || !m_menu)
            return;
        m_laidOut = true;
        for (const auto& step : std::exchange(m_steps, {}))
            step(*m_menu);
        for (const auto& fill : std::exchange(m_onShow, {}))
            connectShow(fill);
    }

private:
    void connectShow(const std::function<void(QMenu&)>& fill)
    {
        QMenu* menu = m_menu;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill] { fill(*menu); });
    }

    QPointer<QMenu> m_menu;
    bool m_laidOut = false;
    std::vector<std::function<void(QMenu&)>> m_steps;
    std::vector<std::function<void(QMenu&)>> m_onShow;
    std::vector<std::unique_ptr<MenuPlan>> m_subs;
};

MenuCommands::MenuCommands(QObject* parent) : QObject(parent)
{
    buildApplicationMenu();
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildPaletteMenu();
    buildColourMenu();
    buildLibraryMenu();
    buildContrastMenu();
    buildBenchMenu();
    buildWindowMenu();
    buildHelpMenu();
    for (const auto& menu : std::as_const(m_menus))
        connect(menu.data(), &QObject::destroyed, this, [this] { m_broken = true; });
    follow();
    refresh();
}

MenuPlan& MenuCommands::plan(const QString& title)
{
    auto* menu = new QMenu(title);
    // Each bar's item stands in for the menu and sets its title (with the
    // bar's underlined letter): the plain title is kept for the next bar.
    menu->setProperty("tavelo.title", title);
    m_menus.append(menu);
    MenuPlan& made = *m_plans.emplace_back(std::make_unique<MenuPlan>(menu));
    // Laid out as it first opens; its other hooks are connected after this one.
    connect(menu, &QMenu::aboutToShow, this, [this, &made] { layOut(made); });
    return made;
}

MenuPlan& MenuCommands::submenu(MenuPlan& parent, const QString& name, const QString& title, const QString& symbol)
{
    auto* item = new QAction(title, this);
    if (!name.isEmpty()) {
        item->setObjectName(name);
        m_actions.insert(name, item);
        m_rootOf.insert(name, m_plans.back().get());
    }
    return parent.addMenu(item, symbol);
}

void MenuCommands::layOut(MenuPlan& root)
{
    if (root.isLaidOut() || m_broken)
        return;
    root.layOut();
    // Titles, checks and icons as they are now, before the menu is measured.
    refresh();
}

bool MenuCommands::isLaidOut(const QMenu* menu) const
{
    for (const auto& plan : m_plans) {
        if (plan->menu() == menu)
            return plan->isLaidOut();
    }
    return false;
}

MenuCommands::~MenuCommands()
{
    for (const auto& menu : std::as_const(m_menus))
        delete menu.data();
}

QList<QMenu*> MenuCommands::menus() const
{
    QList<QMenu*> out;
    for (const auto& menu : m_menus) {
        if (menu)
            out.append(menu);
    }
    return out;
}

MenuCommands* MenuCommands::instance()
{
    return theInstance().data();
}

MenuCommands& MenuCommands::install(QObject* owner)
{
    auto* commands = new MenuCommands(owner);
    theInstance() = commands;
    qApp->installEventFilter(commands);
    // Windows of the scenes get theirs as they are made, before they are
    // sized, so the bar counts in their first size.
    connect(&WindowRegistry::shared(), &WindowRegistry::windowMade, commands,
            [commands](const QString&, QWidget* window) { commands->attach(window); });
    for (QWidget* window : QApplication::topLevelWidgets()) {
        commands->attach(window);
        if (window->isVisible())
            noteOpened(window);
    }
    // With a text field focused, undo and redo act on its text.
    WorkspaceServices::shared().textFieldUndo = [](bool redo) {
        QWidget* focus = QApplication::focusWidget();
        if (!isTextField(focus) || !hasOwnEdit(focus, redo))
            return false;
        QMetaObject::invokeMethod(focus, redo ? "redo" : "undo");
        return true;
    };
    // Menu-bar menus run without a nested loop of their own.
    setNestedLoopProbe([] { return QApplication::activePopupWidget() != nullptr; });
    return *commands;
}

QAction* MenuCommands::add(MenuPlan& menu, const QString& name, const QString& title, const QKeySequence& key,
                           const QString& symbol, std::function<void()> run)
{
    auto* action = new QAction(title, this);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::ApplicationShortcut);
        m_bound.append(action);
    }
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        // A question holds the windows it blocks: nothing acts under it.
        if (QApplication::activeModalWidget())
            return;
        if (run)
            run();
        // A check item chosen again stays checked; states follow the choice.
        scheduleRefresh();
    });
    menu.addAction(action, symbol);
    m_actions.insert(name, action);
    // The menu being built is the last one planned.
    m_rootOf.insert(name, m_plans.back().get());
    return action;
}

void MenuCommands::showKey(QAction* twin, const QKeySequence& key)
{
    // Two equal shortcuts would both stay silent: the twin only shows the key.
    twin->setText(twin->text() + u'\t' + KeyText::text(key));
}

QFont MenuCommands::barFont()
{
    return Typeface::shared().font(Typeface::Design::standard, 12, QFont::Normal, 1.0);
}

QMenuBar* MenuCommands::makeMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    // The bar's titles are set in the interface face, measured wherever the
    // program runs. Like the desktop's own menu bar they keep one size: the
    // type size is the windows' content's, and a bar that grew with it would
    // fold menus away and take height from the content it was sized around.
    bar->setFont(barFont());
    TypeSizeFollowing::keepFont(bar);
    // Each title underlines its first letter that no title before it took,
    // so Alt and that letter open the menu, as on the desktop's other bars.
    QString taken;
    for (QMenu* menu : menus()) {
        // Each bar has items of its own for the shared menus: assistive
        // technology places a bar's item by its action, so one action shared
        // by every bar would give each window the first bar's places.
        QString title = menu->property("tavelo.title").toString();
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar letter = title[i].toLower();
            if (letter.isLetter() && !taken.contains(letter)) {
                taken.append(letter);
                title.insert(i, u'&');
                break;
            }
        }
        auto* item = new QAction(title, bar);
        item->setMenu(menu);
        bar->addAction(item);
    }
    return bar;
}

QAction* MenuCommands::action(const QString& name)
{
    if (MenuPlan* root = m_rootOf.value(name))
        layOut(*root);
    return m_actions.value(name);
}

QAction* MenuCommands::item(const QString& name) const
{
    return m_actions.value(name);
}

QStringList MenuCommands::actionNames() const
{
    return m_actions.keys();
}

bool MenuCommands::carriesMenuBar(const QString& scene)
{
    // The rule for menu bars on this desktop. The menu bar is in the window,
    // not at the top of the screen, so it takes room the window's content was
    // sized without. The workspace, Bench, Contrast and Library windows carry
    // the whole bar, added to their size so their content keeps its own. Colour
    // cards, About, Acknowledgements, Settings, Keyboard Shortcuts, the picture
    // window and the tray panel carry none: they take their content's size or
    // are too small to hold it. Every key still works in them, since each
    // window gets every keyed action. A bar too narrow for its menus folds the
    // rest into its overflow button, which the window keeps clear of its
    // resize grips, so no menu is out of reach at any width.
    return scene == Scenes::main || scene == Scenes::bench || scene == Scenes::contrast ||
           scene == Scenes::library;
}

void MenuCommands::attach(QWidget* window)
{
    // A question takes no commands: they would act on the window it blocks.
    if (m_broken || !window || !window->isWindow() || window->windowType() == Qt::Popup ||
        window->windowType() == Qt::ToolTip || window->isModal() ||
        window->property("tavelo.menuCommands").toBool())
        return;
    window->setProperty("tavelo.menuCommands", true);
    window->addActions(m_bound);
    auto* shell = qobject_cast<ShellWindow*>(window);
    if (!shell || !carriesMenuBar(WindowRegistry::sceneOf(shell)))
        return;
    QMenuBar* bar = makeMenuBar(shell);
    shell->setMenuBar(bar);
    // F10 opens the first menu, as on the desktop's other bars; the arrows
    // then walk the bar and its menus.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), shell);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, bar, [bar] {
        if (!bar->isVisible() || QApplication::activePopupWidget())
            return;
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
    // The bar's room is added, so the content keeps the size it was given.
    if (const int h = shell->menuBarHeight())
        shell->resize(shell->width(), shell->height() + h);
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    // A focused field keeps Undo and Redo only while it has an edit of its
    // own to take back; otherwise the keys reach the window's history.
    if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget() &&
        isTextField(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const bool redo : {false, true}) {
            const QAction* undo = item(redo ? QStringLiteral("edit.redo") : QStringLiteral("edit.undo"));
            if (undo && pressed.matches(undo->shortcut()) == QKeySequence::ExactMatch &&
                !hasOwnEdit(static_cast<QWidget*>(watched), redo)) {
                event->ignore();
                return true;
            }
        }
    }
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) {
            attach(widget);
            noteOpened(widget);
        }
    }
    return false;
}

std::optional<FrontCapabilities> MenuCommands::front()
{
    QWidget* key = QApplication::activeWindow();
    if (!key)
        return std::nullopt;
    QWidget* root = key;
    if (auto* shell = qobject_cast<ShellWindow*>(key); shell && shell->content())
        root = shell->content();
    // A root view offering its own record answers for its window.
    FrontCapabilities published;
    if (root->metaObject()->indexOfMethod("frontCapabilities()") >= 0 &&
        QMetaObject::invokeMethod(root, "frontCapabilities", Q_RETURN_ARG(FrontCapabilities, published)))
        return published;
    if (const AppState* state = Workspaces::shared().stateOfWindow(key)) {
        FrontCapabilities f;
        f.hasVision = true;
        f.clears = state->mode() == HarmonyMode::paletteBuilder ? FrontCapabilities::Clears::palette
                                                                : FrontCapabilities::Clears::seeds;
        return f;
    }
    if (const auto kind = AppWindows::kind(key)) {
        FrontCapabilities f;
        switch (*kind) {
        case AppWindows::Kind::bench:
            f.hasVision = true;
            f.clears = FrontCapabilities::Clears::bench;
            break;
        case AppWindows::Kind::contrast:
            f.hasVision = true;
            f.clears = FrontCapabilities::Clears::contrast;
            break;
        case AppWindows::Kind::library:
            f.isLibrary = true;
            break;
        }
        return f;
    }
    return std::nullopt;
}

std::optional<PaletteStore::Entry> MenuCommands::openedLibraryEntry()
{
    const auto f = front();
    if (!f || !f->isLibrary || f->libraryTyping)
        return std::nullopt;
    return f->libraryOpened;
}

void MenuCommands::sizeContrast(double step)
{
    const QWidget* key = QApplication::activeWindow();
    const QWidget* contrast = AppWindows::window(AppWindows::Kind::contrast);
    if ((key || contrast) && key != contrast) {
        QApplication::beep();
        return;
    }
    auto& board = ContrastBoard::shared();
    board.setSize(std::min(std::max(board.size() + step, 9.0), 96.0));
}

QStringList MenuCommands::faces()
{
    // The same list as the window's own face menu: each family once.
    return ContrastBoard::families();
}

// --- Following the models ------------------------------------------------------------

void MenuCommands::follow()
{
    const auto later = [this] { scheduleRefresh(); };
    auto& undo = AppUndo::shared();
    connect(&undo, &AppUndo::entriesChanged, this, later);
    connect(&undo, &AppUndo::redosChanged, this, later);
    auto& p = Preferences::shared();
    connect(&p, &Preferences::formatChanged, this, later);
    connect(&p, &Preferences::libraryTilesChanged, this, later);
    connect(&p, &Preferences::paletteViewsChanged, this, later);
    connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, later);
    connect(&Workspaces::shared(), &Workspaces::statesChanged, this, later);
    connect(&Workspaces::shared(), &Workspaces::orderChanged, this, later);
    auto& bench = Bench::shared();
    for (auto signal : {&Bench::benchActiveChanged, &Bench::benchColumnsChanged, &Bench::benchWellsChanged,
                        &Bench::visionChanged})
        connect(&bench, signal, this, later);
    auto& board = ContrastBoard::shared();
    for (auto signal : {&ContrastBoard::modeChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::entriesChanged, &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged,
                        &ContrastBoard::familyChanged, &ContrastBoard::targetChanged})
        connect(&board, signal, this, later);
    // Focus decides the library's bare-key commands: recomputed at once.
    connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { refresh(); });
}

void MenuCommands::scheduleRefresh()
{
    // Several signals of one change land as one refresh, before the next event.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void MenuCommands::followTarget()
{
    AppState* found = peekTarget();
    if (m_target == found)
        return;
    for (const auto& c : m_targetConnections)
        disconnect(c);
    m_targetConnections.clear();
    m_target = found;
    if (!found)
        return;
    AppState& state = *found;
    const auto later = [this] { scheduleRefresh(); };
    for (auto signal : {&AppState::modeChanged, &AppState::customPaletteVersionChanged, &AppState::isCollapsedChanged,
                        &AppState::imageSourceChanged, &AppState::selectedSwatchChanged, &AppState::blendSpaceChanged,
                        &AppState::visionChanged, &AppState::firstChanged, &AppState::lastChanged,
                        &AppState::stepCountChanged, &AppState::isHungChanged,
                        &AppState::ownOrientationChanged})
        m_targetConnections.push_back(connect(&state, signal, this, later));
}

void MenuCommands::followFront()
{
    QWidget* key = QApplication::activeWindow();
    QObject* root = key;
    if (auto* shell = qobject_cast<ShellWindow*>(key); shell && shell->content())
        root = shell->content();
    if (root == m_frontView)
        return;
    disconnect(m_frontConnection);
    m_frontView = root;
    if (root && root->metaObject()->indexOfSignal("frontCapabilitiesChanged()") >= 0)
        m_frontConnection = connect(root, SIGNAL(frontCapabilitiesChanged()), this, SLOT(refresh()));
}

// --- Building the menus --------------------------------------------------------------

void MenuCommands::buildApplicationMenu()
{
    MenuPlan& menu = plan(tr("Tavelo"));
    add(menu, QStringLiteral("app.about"), tr("About Tavelo"), {}, QStringLiteral("info.circle"),
        [] { openWith(Preferences::shared().openAboutWindow); });
    add(menu, QStringLiteral("app.updates"), tr("Check for Updates\u2026"), {}, QStringLiteral("arrow.down.circle"), [] {
        auto& updates = Updates::shared();
        if (!updates.isConfigured()) {
            Updates::Result none;
            none.message = tr("this build has no update feed");
            showUpdateOutcome(none);
            return;
        }
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(&updates, &Updates::checkFinished, qApp, [once](const Updates::Result& result) {
            disconnect(*once);
            showUpdateOutcome(result);
        });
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
        if (QWidget* key = QApplication::activeWindow())
            key->close();
    });
}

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
        const char* title;
        const char* slot;
        QKeySequence key;
    } fields[] = {{"edit.cut", QT_TR_NOOP("Cut"), "cut", QKeySequence::Cut},
                  {"edit.copy", QT_TR_NOOP("Copy"), "copy", QKeySequence::Copy},
                  {"edit.paste", QT_TR_NOOP("Paste"), "paste", QKeySequence::Paste},
                  {"edit.selectAll", QT_TR_NOOP("Select All"), "selectAll", QKeySequence::SelectAll}};
    for (const auto& f : fields) {
        QAction* a = add(menu, QString::fromLatin1(f.name), tr(f.title), {}, {}, [slot = f.slot] { textCommand(slot); });
        showKey(a, f.key);
    }
}

void MenuCommands::buildViewMenu()
{
    MenuPlan& menu = plan(tr("View"));
    const auto display = [](bool tiles) {
        const auto f = front();
        if (f && f->isLibrary) {
            Preferences::shared().setLibraryTiles(tiles);
            return;
        }
        changing().setPaletteDisplay(tiles ? AppState::PaletteDisplay::tiles : AppState::PaletteDisplay::columns);
    };
    add(menu, QStringLiteral("view.list"), tr("List"), {}, QStringLiteral("list.bullet"), [display] { display(false); })
        ->setCheckable(true);
    add(menu, QStringLiteral("view.tiles"), tr("Tiles"), {}, QStringLiteral("square.grid.3x3.fill"),
        [display] { display(true); })
        ->setCheckable(true);
    menu.addSeparator();
    MenuPlan& vision = submenu(menu, QStringLiteral("view.vision"), tr("Vision"));
    for (const auto& [value, name] : EnumCases<Vision>::cases) {
        add(vision, QStringLiteral("view.vision.") + QString::fromLatin1(name.data(), qsizetype(name.size())),
            VisionSimulation::label(value), {}, {}, [value = value] { VisionSimulation::setFront(value); })
            ->setCheckable(true);
    }
    vision.addSeparator();
    add(vision, QStringLiteral("view.vision.next"), tr("Next Vision"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_V), {},
        [] {
            if (const auto f = front(); f && f->hasVision)
                VisionSimulation::setFront(VisionSimulation::next(VisionSimulation::frontVision()));
        });
    menu.addSeparator();
    add(menu, QStringLiteral("view.collapse"), tr("Collapse to Strip"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Down),
        QStringLiteral("rectangle.compress.vertical"), [] {
            AppState& state = changing();
            if (!state.isCollapsed())
                state.toggleCollapsed();
        });
    add(menu, QStringLiteral("view.expand"), tr("Expand Window"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Up),
        QStringLiteral("rectangle.expand.vertical"), [] {
            AppState& state = changing();
            if (state.isCollapsed())
                state.toggleCollapsed();
        });
    const auto edge = [](HangSide side) {
        AppState& state = target();
        if (state.isCollapsed()) {
            state.setCompactOrientation(state.compactOrientation() == AppState::CompactOrientation::horizontal
                                            ? AppState::CompactOrientation::vertical
                                            : AppState::CompactOrientation::horizontal);
            return;
        }
        TaveloApp::hang(side);
    };
    add(menu, QStringLiteral("view.right"), QString(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Right), {},
        [edge] { edge(HangSide::right); });
    add(menu, QStringLiteral("view.left"), QString(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Left), {},
        [edge] { edge(HangSide::left); });
}

void MenuCommands::buildPaletteMenu()
{
    MenuPlan& menu = plan(tr("Palette"));
    QAction* builder = add(menu, QStringLiteral("palette.builder"), tr("Palette"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), {}, [] { changing().enterPaletteBuilder(); });
    builder->setIcon(glyphIcon(&AppGlyph::addToPalette, QStringLiteral("paintpalette")));
    add(menu, QStringLiteral("palette.new"), tr("New Palette"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
        QStringLiteral("plus.square"), [] { changing().newPalette(); });
    add(menu, QStringLiteral("palette.newColour"), tr("New Colour"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
        QStringLiteral("plus.circle"), [] {
            AppState& state = target();
            if (state.mode() == HarmonyMode::paletteBuilder && state.customPalette().size() < 256) {
                state.showOwnWindow();
                state.addBlankSwatch(true);
            }
        });
    add(menu, QStringLiteral("palette.picture"), tr("Choose Picture\u2026"), {}, QStringLiteral("photo"), [] {
        AppState& state = target();
        if (state.mode() != HarmonyMode::paletteBuilder)
            return;
        state.showOwnWindow();
        if (state.imageSource()) {
            state.setImageSource(std::nullopt);
            state.setKeptFromBefore({});
        } else {
            state.chooseImage();
        }
    });
    add(menu, QStringLiteral("palette.addHarmony"), tr("Add Harmony to Palette"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), QStringLiteral("plus.square.on.square"), [] {
            AppState& state = target();
            if (state.mode() == HarmonyMode::paletteBuilder || !hasSwatches(state))
                return;
            state.showOwnWindow();
            state.addAllToPalette(state.currentBands()->swatches, {});
        });
    add(menu, QStringLiteral("palette.sendAll"), tr("Send All to Contrast"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C), QStringLiteral("circle.lefthalf.filled"), [] {
            AppState& state = target();
            if (hasSwatches(state))
                state.sendAllToContrast();
        });
    MenuPlan& space = submenu(menu, {}, tr("Colour Space"), QStringLiteral("circle.lefthalf.striped.horizontal"));
    for (const auto& [value, title] : {std::pair{BlendSpace::sRGB, QStringLiteral("sRGB (classic)")},
                                       std::pair{BlendSpace::okLab, QStringLiteral("OKLab (perceptual)")}}) {
        add(space, value == BlendSpace::sRGB ? QStringLiteral("palette.space.sRGB") : QStringLiteral("palette.space.okLab"),
            title, {}, {}, [value = value] { changing().setBlendSpace(value); })
            ->setCheckable(true);
    }
    submenu(menu, {}, tr("Format"), QStringLiteral("chevron.left.forwardslash.chevron.right")).onShow([](QMenu& format) {
        format.clear();
        FormatList::Options options;
        options.current = Preferences::shared().format();
        options.setCurrent = [](ColorFormat f) { Preferences::shared().setFormat(f); };
        FormatList::fill(format, options);
    });
    menu.addSeparator();
    // Built each time it opens, from the listing as it is then.
    submenu(menu, QStringLiteral("palette.load"), tr("Load Palette"), QStringLiteral("folder")).onShow([](QMenu& load) {
        // clear() leaves the folder submenus it made alive.
        for (QAction* action : load.actions()) {
            if (QMenu* sub = action->menu(); sub && sub->parent() == &load)
                sub->deleteLater();
        }
        load.clear();
        if (const auto& list = WindowParts::shared().paletteList)
            list(load, target());
    });
    menu.addSeparator();
    MenuPlan& exports =
        submenu(menu, QStringLiteral("palette.export"), tr("Export"), QStringLiteral("square.and.arrow.up"));
    for (const auto& [value, name] : EnumCases<ExportFormat>::cases) {
        add(exports, QStringLiteral("palette.export.") + QString::fromLatin1(name.data(), qsizetype(name.size())),
            ExportFormats::title(value), {}, {}, [value = value] {
                AppState& state = target();
                if (hasSwatches(state) && WorkspaceServices::shared().runExport)
                    WorkspaceServices::shared().runExport(value, state);
            });
    }
    menu.addSeparator();
    add(menu, QStringLiteral("palette.removeSelected"), tr("Remove Selected Swatch"), {}, QStringLiteral("minus.circle"),
        [] {
            AppState& state = target();
            if (state.mode() == HarmonyMode::paletteBuilder && state.selectedSwatch()) {
                state.showOwnWindow();
                state.removeSelectedSwatch();
            }
        });
    add(menu, QStringLiteral("palette.clear"), tr("Clear Palette"), {}, QStringLiteral("trash"), [] {
        AppState& state = target();
        if (!state.customPalette().empty()) {
            state.showOwnWindow();
            state.clearPalette();
        }
    });
}

void MenuCommands::buildColourMenu()
{
    MenuPlan& menu = plan(tr("Colour"));
    add(menu, QStringLiteral("colour.quickPick"), tr("Quick Pick to Clipboard\u2026"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), QStringLiteral("eyedropper"), [] { target().quickPick(); });
    menu.addSeparator();
    QAction* first = add(menu, QStringLiteral("colour.first"), tr("Pick First Seed\u2026"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), QStringLiteral("eyedropper.halffull"),
                         [] { changing().pickSeed(AppState::SeedRole::first); });
    QAction* last = add(menu, QStringLiteral("colour.last"), tr("Pick Last Seed\u2026"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2), QStringLiteral("eyedropper.full"),
                        [] { changing().pickSeed(AppState::SeedRole::last); });
    // Shift turns the digit into its symbol on most layouts; both forms are bound.
    first->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Exclam)});
    last->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_At)});
    menu.addSeparator();
    add(menu, QStringLiteral("colour.system"), tr("Show System Colours"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
        QStringLiteral("circle.hexagongrid.fill"), [] {
            if (const auto& show = MenuSeams::shared().showSystemColours)
                show();
        });
}

void MenuCommands::buildLibraryMenu()
{
    MenuPlan& menu = plan(tr("Library"));
    showKey(add(menu, QStringLiteral("library.open"), tr("Open Library"), {}, QStringLiteral("books.vertical"),
                [] { openWith(Preferences::shared().openLibraryWindow); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    add(menu, QStringLiteral("library.find"), tr("Find in the Library\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F),
        QStringLiteral("magnifyingglass"), [] {
            openWith(Preferences::shared().openLibraryWindow);
            Preferences::shared().setLibraryFindRequested(true);
        });
    menu.addSeparator();
    const auto withEntry = [](std::function<void(const PaletteStore::Entry&)> run) {
        return [run = std::move(run)] {
            if (const auto entry = openedLibraryEntry())
                run(*entry);
        };
    };
    add(menu, QStringLiteral("library.load"), tr("Load"), QKeySequence(Qt::Key_Return), QStringLiteral("square.and.arrow.down"),
        withEntry([](const PaletteStore::Entry& entry) {
            if (const auto& load = MenuSeams::shared().loadLibraryEntry)
                load(entry, target());
        }));
    add(menu, QStringLiteral("library.openNew"), tr("Open in New Window"), QKeySequence(Qt::SHIFT | Qt::Key_Return),
        QStringLiteral("macwindow.badge.plus"), withEntry([](const PaletteStore::Entry& entry) {
            if (const auto& open = ColourMenuSeams::shared().openInNewWindow)
                open(entry);
        }));
    add(menu, QStringLiteral("library.duplicate"), tr("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D),
        QStringLiteral("plus.square.on.square"),
        withEntry([](const PaletteStore::Entry& entry) { target().duplicatePalette(entry); }));
    add(menu, QStringLiteral("library.reveal"), tr("Reveal in File Manager"), QKeySequence(Qt::CTRL | Qt::Key_R),
        QStringLiteral("folder"), withEntry([](const PaletteStore::Entry& entry) {
            if (entry.url && MenuSeams::shared().reveal)
                MenuSeams::shared().reveal(*entry.url);
        }));
    add(menu, QStringLiteral("library.trash"), tr("Move to Trash"), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
        QStringLiteral("trash"), withEntry([](const PaletteStore::Entry& entry) { target().trashPalette(entry); }));
    menu.addSeparator();
    add(menu, QStringLiteral("library.rescan"), tr("Rescan Palette Folders"), {}, QStringLiteral("arrow.clockwise"), [] {
        PaletteCache::shared().clear();
        Preferences::shared().rescanPalettes();
    });
    add(menu, QStringLiteral("library.watch"), tr("Watch Another Folder\u2026"), {}, QStringLiteral("folder.badge.plus"),
        [] { target().addPaletteLocation(); });
    add(menu, QStringLiteral("library.manage"), tr("Manage Locations\u2026"), {}, QStringLiteral("folder.badge.gearshape"),
        [] {
            Preferences::shared().setSettingsTab(SettingsTab::library);
            openWith(Preferences::shared().openSettingsWindow);
        });
    add(menu, QStringLiteral("library.revealLists"), tr("Reveal Colour Lists in File Manager"), {}, QStringLiteral("folder"),
        [] {
            if (MenuSeams::shared().reveal)
                MenuSeams::shared().reveal(PaletteStore::colorsDirectory());
        });
}

void MenuCommands::buildContrastMenu()
{
    MenuPlan& menu = plan(tr("Contrast"));
    auto& board = ContrastBoard::shared();
    showKey(add(menu, QStringLiteral("contrast.open"), tr("Open Contrast"), {}, QStringLiteral("circle.lefthalf.filled"),
                [] { openWith(Preferences::shared().openContrastWindow); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu.addSeparator();
    using Mode = ContrastBoard::Mode;
    const struct {
        const char* name;
        const char* title;
        Mode mode;
        Qt::Key key;
        const char* symbol;
    } modes[] = {{"contrast.pair", QT_TR_NOOP("Pair"), Mode::pair, Qt::Key_1, "rectangle.split.2x1"},
                 {"contrast.matrix", QT_TR_NOOP("Matrix"), Mode::matrix, Qt::Key_2, "square.grid.3x3"},
                 {"contrast.ladder", QT_TR_NOOP("Ladder"), Mode::ladder, Qt::Key_3, "list.bullet.rectangle"}};
    for (const auto& m : modes) {
        add(menu, QString::fromLatin1(m.name), tr(m.title), QKeySequence(Qt::CTRL | m.key), QString::fromLatin1(m.symbol),
            [&board, mode = m.mode] { board.setMode(mode); })
            ->setCheckable(true);
    }
    add(menu, QStringLiteral("contrast.sort"), tr("Sort Dark to Light"), {}, QStringLiteral("arrow.up.arrow.down"),
        [] { target().sortContrastByLightness(); });
    menu.addSeparator();
    add(menu, QStringLiteral("contrast.swap"), tr("Swap Text and Ground"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S),
        QStringLiteral("arrow.left.arrow.right"), [&board] {
            if (!board.text() && !board.ground())
                return;
            const auto text = board.textID();
            const auto ground = board.groundID();
            board.setTextID(ground);
            board.setGroundID(text);
        });
    add(menu, QStringLiteral("contrast.words"), tr("Type Your Own Words\u2026"), {}, QStringLiteral("character.cursor.ibeam"),
        [&board] {
            openWith(Preferences::shared().openContrastWindow);
            board.setSpecimenEditRequested(true);
        });
    menu.addSeparator();
    add(menu, QStringLiteral("contrast.larger"), tr("Larger"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QStringLiteral("textformat.size.larger"), [] { sizeContrast(1); });
    add(menu, QStringLiteral("contrast.smaller"), tr("Smaller"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        QStringLiteral("textformat.size.smaller"), [] { sizeContrast(-1); });
    MenuPlan& weight = submenu(menu, {}, tr("Weight"), QStringLiteral("bold"));
    for (int w : {300, 400, 500, 700}) {
        add(weight, QStringLiteral("contrast.weight.%1").arg(w), QString::number(w), {}, {},
            [&board, w] { board.setWeight(w); })
            ->setCheckable(true);
    }
    submenu(menu, {}, tr("Face"), QStringLiteral("textformat")).onShow([&board](QMenu& face) {
        face.clear();
        QAction* system = face.addAction(tr("System"));
        system->setCheckable(true);
        system->setChecked(!board.family());
        connect(system, &QAction::triggered, system, [&board] { board.setFamily(std::nullopt); });
        face.addSeparator();
        for (const QString& family : faces()) {
            QAction* item = face.addAction(QString(family).replace(u'&', QStringLiteral("&&")));
            item->setCheckable(true);
            item->setChecked(board.family() == family);
            connect(item, &QAction::triggered, item, [&board, family] { board.setFamily(family); });
        }
    });
    menu.addSeparator();
    MenuPlan& reach = submenu(menu, {}, tr("Reach To"), QStringLiteral("arrow.up.right"));
    using Target = ContrastBoard::Target;
    for (const auto& [value, name] : {std::pair{Target::aa, "aa"}, std::pair{Target::aaa, "aaa"},
                                      std::pair{Target::parts, "parts"}}) {
        add(reach, QStringLiteral("contrast.reach.") + QString::fromLatin1(name), board.title(value), {}, {},
            [&board, value = value] { board.setTarget(value); })
            ->setCheckable(true);
    }
}

void MenuCommands::buildBenchMenu()
{
    MenuPlan& menu = plan(tr("Bench"));
    auto& bench = Bench::shared();
    QAction* open = add(menu, QStringLiteral("bench.open"), tr("Open Bench"), {}, {},
                        [] { openWith(Preferences::shared().openBenchWindow); });
    open->setIcon(glyphIcon(&AppGlyph::durivid, QStringLiteral("tray.2")));
    showKey(open, QKeySequence(Qt::CTRL | Qt::Key_B));
    menu.addSeparator();
    add(menu, QStringLiteral("bench.sample"), tr("Sample onto the Bench\u2026"), {}, QStringLiteral("eyedropper"), [&bench] {
        const auto& pick = WorkspaceServices::shared().pickColour;
        if (!pick)
            return;
        pick([b = QPointer<Bench>(&bench)](std::optional<TvColor> color) {
            if (color && b)
                b->addStagedToBench(*color);
        });
    });
    menu.addSeparator();
    add(menu, QStringLiteral("bench.mix"), tr("Mix with the Next Colour"), {}, QStringLiteral("circle.lefthalf.filled.inverse"),
        [&bench] {
            if (const auto pair = bench.mixCandidate(std::nullopt))
                bench.toggleWell(pair->first, pair->second);
        });
    add(menu, QStringLiteral("bench.keep"), tr("Keep the Mix as a Colour"), {}, QStringLiteral("plus.circle"), [&bench] {
        const auto active = bench.benchActive();
        if (active && active->isWell())
            bench.addWellToBench(active->id);
    });
    add(menu, QStringLiteral("bench.remove"), tr("Remove from the Bench"), {}, QStringLiteral("minus.circle"), [&bench] {
        const auto active = bench.benchActive();
        if (!active)
            return;
        if (active->isWell())
            bench.removeWell(active->id);
        else
            bench.removeBenchColumn(active->id);
    });
}

void MenuCommands::buildWindowMenu()
{
    MenuPlan& menu = plan(tr("Window"));
    add(menu, QStringLiteral("window.library"), tr("Palette Library"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
        QStringLiteral("books.vertical"), [] { openWith(Preferences::shared().openLibraryWindow); });
    add(menu, QStringLiteral("window.bench"), tr("Bench"), QKeySequence(Qt::CTRL | Qt::Key_B), {},
        [] { openWith(Preferences::shared().openBenchWindow); })
        ->setIcon(glyphIcon(&AppGlyph::durivid, QStringLiteral("tray.2")));
    add(menu, QStringLiteral("window.contrast"), tr("Contrast"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        QStringLiteral("circle.lefthalf.filled"), [] { openWith(Preferences::shared().openContrastWindow); });
    menu.addSeparator();
    add(menu, QStringLiteral("window.minimise"), tr("Minimise"), QKeySequence(Qt::CTRL | Qt::Key_M), {}, [] {
        if (QWidget* key = QApplication::activeWindow())
            key->showMinimized();
    });
    menu.addSeparator();
    // The open windows, listed as the menu opens.
    menu.onShow([](QMenu& menu) {
        auto* windows = menu.findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
        if (!windows)
            windows = new QActionGroup(&menu);
        for (QAction* a : windows->actions())
            delete a;
        // In the order they were opened, not the application's own (unordered) list.
        QList<QWidget*> open = QApplication::topLevelWidgets();
        const auto order = [](const QWidget* w) {
            const QVariant at = w->property(openedOrderProperty);
            return at.isValid() ? at.toLongLong() : std::numeric_limits<qint64>::max();
        };
        std::stable_sort(open.begin(), open.end(),
                         [&order](const QWidget* a, const QWidget* b) { return order(a) < order(b); });
        for (QWidget* w : std::as_const(open)) {
            if (!w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
                w->windowTitle().isEmpty())
                continue;
            QAction* item = menu.addAction(QString(w->windowTitle()).replace(u'&', QStringLiteral("&&")));
            windows->addAction(item);
            item->setCheckable(true);
            item->setChecked(w == QApplication::activeWindow());
            connect(item, &QAction::triggered, item, [window = QPointer<QWidget>(w)] {
                if (!window)
                    return;
                window->showNormal();
                window->raise();
                window->activateWindow();
            });
        }
    });
}

QString MenuCommands::readmePath()
{
    // Where the README is: installed, beside an installed program that was
    // moved, or in the source tree of a build run from its tree.
    const QString installed = QString::fromUtf8(BuildInfo::readmePath);
    const QString candidates[] = {
        installed,
        QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(BuildInfo::readmeFromProgram)),
        QString::fromUtf8(BuildInfo::readmeInSources)};
    for (const QString& path : candidates) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return installed;
}

void MenuCommands::openHelp()
{
    const QString address = QString::fromUtf8(BuildInfo::helpUrl);
    const QUrl url = address.isEmpty() ? QUrl::fromLocalFile(readmePath()) : QUrl(address);
    if (DesktopOpener::open(url))
        return;
    // A desktop with no program for it (a build run from its tree) says
    // nothing at all: the click must not be lost in silence.
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        Toasts::shared().show(tr("Nothing opened Tavelo Help · %1 is in %2")
                                  .arg(file.fileName(), abbreviateTilde(file.absolutePath())));
    } else {
        Toasts::shared().show(tr("Nothing opened Tavelo Help · it is at %1").arg(address));
    }
}

void MenuCommands::buildHelpMenu()
{
    MenuPlan& menu = plan(tr("Help"));
    add(menu, QStringLiteral("help.help"), tr("Tavelo Help"), {}, QStringLiteral("questionmark.circle"),
        &MenuCommands::openHelp);
    add(menu, QStringLiteral("help.shortcuts"), tr("Keyboard Shortcuts"), QKeySequence(Qt::CTRL | Qt::Key_Slash),
        QStringLiteral("keyboard"), [] { TaveloApp::openShortcuts(); });
}

// --- Refreshing ------------------------------------------------------------------------

void MenuCommands::refresh()
{
    if (m_broken)
        return;
    followTarget();
    followFront();
    // Before any workspace exists, an empty one stands for the primary workspace it will be.
    if (!m_blank)
        m_blank = std::make_unique<AppState>(QUuid::createUuid(), false);
    AppState& state = m_target ? *m_target : *m_blank;
    const auto f = front();
    const bool palette = !state.customPalette().empty();
    const auto set = [this](const char* name, bool enabled) {
        if (QAction* a = m_actions.value(QString::fromLatin1(name)))
            a->setEnabled(enabled);
    };
    set("file.save", palette);
    set("file.saveAs", palette && bool(WorkspaceServices::shared().runSaveAsPanel));
    set("file.install", palette && bool(WorkspaceServices::shared().runSavePrompt));
    QAction* clear = item(QStringLiteral("file.clear"));
    clear->setText(f ? f->clearTitle() : FrontCapabilities().clearTitle());
    clear->setEnabled(f && f->clears);

    auto& undo = AppUndo::shared();
    item(QStringLiteral("edit.undo"))->setText(undo.title());
    item(QStringLiteral("edit.undo"))->setEnabled(!undo.entries().empty());
    item(QStringLiteral("edit.redo"))->setText(undo.redoTitle());
    item(QStringLiteral("edit.redo"))->setEnabled(!undo.redos().empty());
    const bool field = isTextField(QApplication::focusWidget());
    for (const char* name : {"edit.cut", "edit.copy", "edit.paste", "edit.selectAll"})
        set(name, field);

    refreshView(state, f);
    refreshPalette(state);
    refreshLibrary();
    refreshContrast();
    refreshBench();
}

void MenuCommands::refreshView(AppState& state, const std::optional<FrontCapabilities>& f)
{
    const bool library = f && f->isLibrary;
    const bool tiles = library ? Preferences::shared().libraryTiles()
                               : state.paletteDisplay() == AppState::PaletteDisplay::tiles;
    const bool listEnabled = library || state.mode() == HarmonyMode::paletteBuilder;
    for (const auto& [name, on] : {std::pair{"view.list", !tiles}, std::pair{"view.tiles", tiles}}) {
        QAction* a = item(QString::fromLatin1(name));
        a->setChecked(on);
        a->setEnabled(listEnabled);
    }
    const bool vision = f && f->hasVision;
    item(QStringLiteral("view.vision"))->setEnabled(vision);
    item(QStringLiteral("view.vision.next"))->setEnabled(vision);
    const Vision current = VisionSimulation::frontVision();
    for (const auto& [value, name] : EnumCases<Vision>::cases)
        item(QStringLiteral("view.vision.") + QString::fromLatin1(name.data(), qsizetype(name.size())))
            ->setChecked(value == current);
    const bool folded = state.isCollapsed();
    item(QStringLiteral("view.collapse"))->setEnabled(!folded);
    item(QStringLiteral("view.expand"))->setEnabled(folded);
    for (const auto& [name, side] : {std::pair{"view.right", HangSide::right}, std::pair{"view.left", HangSide::left}}) {
        QAction* a = item(QString::fromLatin1(name));
        // Without a workspace yet nothing hangs (and asking would make one).
        const bool known = m_target;
        const QString title = folded ? tr("Run the Strip the Other Way")
                              : known ? TaveloApp::hangTitle(side)
                              : side == HangSide::left ? tr("Hang on Left Edge")
                                                       : tr("Hang on Right Edge");
        const QString symbol = folded ? QStringLiteral("arrow.left.arrow.right")
                               : known ? TaveloApp::hangSymbol(side)
                               : side == HangSide::left ? QStringLiteral("arrow.left.to.line")
                                                        : QStringLiteral("arrow.right.to.line");
        a->setText(title);
        // The icon is made once the menu that shows it is laid out.
        if (const MenuPlan* view = m_rootOf.value(QString::fromLatin1(name)); view && view->isLaidOut())
            a->setIcon(symbolIcon(symbol));
        // On Wayland alone the window system places windows: nothing hangs.
        a->setEnabled(folded || WindowShaper::canPlaceWindows());
    }
}

void MenuCommands::refreshPalette(AppState& state)
{
    const bool builder = state.mode() == HarmonyMode::paletteBuilder;
    const bool shows = hasSwatches(state);
    item(QStringLiteral("palette.newColour"))->setEnabled(builder && state.customPalette().size() < 256);
    QAction* picture = item(QStringLiteral("palette.picture"));
    picture->setText(state.imageSource() ? tr("Clear Picture") : tr("Choose Picture\u2026"));
    picture->setEnabled(builder);
    item(QStringLiteral("palette.addHarmony"))->setEnabled(!builder && shows);
    item(QStringLiteral("palette.sendAll"))->setEnabled(shows);
    item(QStringLiteral("palette.space.sRGB"))->setChecked(state.blendSpace() == BlendSpace::sRGB);
    item(QStringLiteral("palette.space.okLab"))->setChecked(state.blendSpace() == BlendSpace::okLab);
    item(QStringLiteral("palette.load"))->setEnabled(bool(WindowParts::shared().paletteList));
    item(QStringLiteral("palette.export"))->setEnabled(shows);
    item(QStringLiteral("palette.removeSelected"))->setEnabled(builder && state.selectedSwatch());
    item(QStringLiteral("palette.clear"))->setEnabled(!state.customPalette().empty());
}

void MenuCommands::refreshLibrary()
{
    // Bare Return and Backspace would take keys from every field: they are
    // live only while the library's opened entry is in front, search unfocused.
    const auto entry = openedLibraryEntry();
    const auto& seams = MenuSeams::shared();
    item(QStringLiteral("library.load"))->setEnabled(entry && seams.loadLibraryEntry);
    item(QStringLiteral("library.openNew"))->setEnabled(entry && ColourMenuSeams::shared().openInNewWindow);
    item(QStringLiteral("library.duplicate"))->setEnabled(bool(entry));
    item(QStringLiteral("library.reveal"))->setEnabled(entry && entry->url && seams.reveal);
    const bool trashable = entry && !entry->location && (entry->url || entry->isEditable());
    item(QStringLiteral("library.trash"))->setEnabled(trashable);
    item(QStringLiteral("library.revealLists"))->setEnabled(bool(seams.reveal));
    item(QStringLiteral("colour.system"))->setEnabled(bool(seams.showSystemColours));
}

void MenuCommands::refreshContrast()
{
    auto& board = ContrastBoard::shared();
    using Mode = ContrastBoard::Mode;
    item(QStringLiteral("contrast.pair"))->setChecked(board.mode() == Mode::pair);
    item(QStringLiteral("contrast.matrix"))->setChecked(board.mode() == Mode::matrix);
    item(QStringLiteral("contrast.ladder"))->setChecked(board.mode() == Mode::ladder);
    item(QStringLiteral("contrast.sort"))
        ->setText(board.mode() == Mode::ladder && board.isDarkToLight() ? tr("Sort Light to Dark")
                                                                        : tr("Sort Dark to Light"));
    item(QStringLiteral("contrast.swap"))->setEnabled(board.text() || board.ground());
    for (int w : {300, 400, 500, 700})
        item(QStringLiteral("contrast.weight.%1").arg(w))->setChecked(board.weight() == w);
    using Target = ContrastBoard::Target;
    for (const auto& [value, name] : {std::pair{Target::aa, "aa"}, std::pair{Target::aaa, "aaa"},
                                      std::pair{Target::parts, "parts"}}) {
        QAction* a = item(QStringLiteral("contrast.reach.") + QString::fromLatin1(name));
        a->setText(board.title(value));
        a->setChecked(board.target() == value);
    }
}

void MenuCommands::refreshBench()
{
    auto& bench = Bench::shared();
    const auto active = bench.benchActive();
    item(QStringLiteral("bench.sample"))->setEnabled(bool(WorkspaceServices::shared().pickColour));
    item(QStringLiteral("bench.mix"))->setEnabled(bench.mixCandidate(std::nullopt).has_value());
    item(QStringLiteral("bench.keep"))->setEnabled(active && active->isWell());
    QAction* remove = item(QStringLiteral("bench.remove"));
    remove->setText(active && active->isWell() ? tr("Close the Mix") : tr("Remove from the Bench"));
    remove->setEnabled(active.has_value());
}
