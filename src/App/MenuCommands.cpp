#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "App/TaveloApp.h"
#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Platform/AfterNestedLoops.h"
#include "Platform/KeyText.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Images/SymbolImage.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/QuestionGate.h"
#include "Views/Menus/WindowMenuBar.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>

using namespace MenuCommandsParts;

namespace {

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

} // namespace

namespace MenuCommandsParts {

AppState& target()
{
    return TaveloApp::frontWorkspace();
}

AppState& changing()
{
    AppState& state = target();
    state.showOwnWindow();
    return state;
}

QIcon symbolIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    return SymbolImage::menuIcon(name);
}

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

void openWith(const std::function<void()>& opener)
{
    if (opener)
        opener();
}

} // namespace MenuCommandsParts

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
        if (QuestionGate::isUp())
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
    auto* bar = new WindowMenuBar(parent);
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
    // F10 opens the first menu with its first item selected, as on the
    // desktop's other bars; the arrows then walk the bar and its menus.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), shell);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, bar, [bar] {
        if (!bar->isVisible() || QApplication::activePopupWidget())
            return;
        for (QAction* title : bar->actions()) {
            if (!title->isVisible() || !title->isEnabled())
                continue;
            bar->setActiveAction(title);
            if (QMenu* menu = title->menu(); menu && menu->isVisible()) {
                for (QAction* item : menu->actions()) {
                    if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                        menu->setActiveAction(item);
                        break;
                    }
                }
            }
            return;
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
