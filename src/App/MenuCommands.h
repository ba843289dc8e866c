#pragma once

#include "Services/FrontCapabilities.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class AppState;
class MenuPlan;
class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

// Every command of the application as one set of actions, in the standard
// menus (Tavelo, File, Edit, View, Window, Help) and the five of its own
// (Palette, Colour, Library, Contrast, Bench). Commands act on the target
// workspace (TaveloApp::frontWorkspace(), resolved at each refresh and each
// choice) and on what the key window offers (its root view's
// frontCapabilities()). Titles, checks and enabled states follow the models'
// signals and focus changes. Each action is an application shortcut added to
// every top-level window, so its key works where no menu bar shows; a key
// shared by two items is bound once and only shown on the twin. The actions
// exist from the start; each menu's items, submenus and icons are laid out
// when it first opens. Main thread only.
class MenuCommands final : public QObject {
    Q_OBJECT
public:
    explicit MenuCommands(QObject* parent = nullptr);
    ~MenuCommands() override;

    // The set made by install(), if any.
    static MenuCommands* instance();
    // Makes the application's set, adds it to every window shown from now on
    // (a menu bar on the shell's windows) and installs the text-field undo.
    static MenuCommands& install(QObject* owner);

    // The menus in bar order, each laid out when it first opens.
    [[nodiscard]] QList<QMenu*> menus() const;
    // Whether `menu` has been laid out.
    [[nodiscard]] bool isLaidOut(const QMenu* menu) const;
    // A menu bar of the shared menus.
    [[nodiscard]] QMenuBar* makeMenuBar(QWidget* parent) const;
    // The menu bar's text: the interface face at 12, whatever the type size.
    [[nodiscard]] static QFont barFont();
    // An action by its name ("file.save", "view.vision.next", ...), its menu
    // laid out first; null for none.
    [[nodiscard]] QAction* action(const QString& name);
    [[nodiscard]] QStringList actionNames() const;
    // Adds the actions to a top-level window; a shell window of a scene that
    // carries the menu bar also gets one.
    void attach(QWidget* window);
    // Whether windows of `scene` carry the menu bar (the rule is at its definition).
    [[nodiscard]] static bool carriesMenuBar(const QString& scene);

    // What the key window offers; none when it offers nothing.
    [[nodiscard]] static std::optional<FrontCapabilities> front();
    // Larger and Smaller: the step within 9...96 px, or a beep when another
    // window than the Contrast window is key.
    static void sizeContrast(double step);
    // The library's opened entry while its window is key and its search is not focused.
    [[nodiscard]] static std::optional<PaletteStore::Entry> openedLibraryEntry();
    // Font families sorted naturally.
    [[nodiscard]] static QStringList faces();
    // Opens Tavelo Help; where nothing on the desktop opens it, a notice in
    // the key window says so and names the file or address.
    static void openHelp();

public slots:
    // Recomputes every title, check and enabled state.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A menu of the bar, laid out when it first opens.
    MenuPlan& plan(const QString& title);
    // A submenu of `parent`, shown by an item named `name` (none when empty)
    // beside the icon `symbol` (none when empty).
    MenuPlan& submenu(MenuPlan& parent, const QString& name, const QString& title, const QString& symbol = {});
    void layOut(MenuPlan& root);
    // An action by its name, as it stands.
    [[nodiscard]] QAction* item(const QString& name) const;
    QAction* add(MenuPlan& menu, const QString& name, const QString& title, const QKeySequence& key,
                 const QString& symbol, std::function<void()> run);
    void showKey(QAction* twin, const QKeySequence& key);
    void buildApplicationMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildPaletteMenu();
    void buildColourMenu();
    void buildLibraryMenu();
    void buildContrastMenu();
    void buildBenchMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    void follow();
    void followTarget();
    void followFront();
    void scheduleRefresh();
    void refreshView(AppState& target, const std::optional<FrontCapabilities>& front);
    void refreshPalette(AppState& target);
    void refreshLibrary();
    void refreshContrast();
    void refreshBench();

    QList<QPointer<QMenu>> m_menus;
    std::vector<std::unique_ptr<MenuPlan>> m_plans; // one a menu, as m_menus
    QHash<QString, QPointer<QAction>> m_actions;
    QHash<QString, MenuPlan*> m_rootOf; // each named action's menu
    // A menu closed from outside (a test sweeping windows): the set stops.
    bool m_broken = false;
    QList<QAction*> m_bound; // every action with a key of its own
    QPointer<AppState> m_target;
    std::unique_ptr<AppState> m_blank;
    std::vector<QMetaObject::Connection> m_targetConnections;
    QPointer<QObject> m_frontView;
    QMetaObject::Connection m_frontConnection;
    bool m_refreshPending = false;
};
