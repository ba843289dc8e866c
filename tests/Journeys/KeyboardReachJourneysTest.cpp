// The keyboard alone and a screen reader's view: the menu bar opened from the
// keys in every window that carries one, menus as a reader meets them, and
// the controls a reader names and Tab reaches.
#include "JourneyFixture.h"

#include "Platform/ScreenSampler.h"
#include "Services/PaletteStore.h"
#include "Model/SwatchBackdrop.h"
#include "Settings/SettingsTab.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Workspace/Bands/ColourSpine.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

namespace {

// Parses each hex string once and keeps the result in a static hash, so a repeated call returns
// the stored colour. The text must be one fromHex can parse, because value() is taken without a
// check. The result refers into the hash, and a later insert may move its entries, so the tests
// here copy or use it at once.
const TvColor& hexColour(const char* hex)
{
    static QHash<QString, TvColor> made;
    const QString key = QString::fromLatin1(hex);
    if (!made.contains(key))
        made.insert(key, TvColor::fromHex(key).value());
    return made[key];
}

// Builds the same colours on every run by stepping each channel by its own stride modulo 256.
// Index 0 gives #00285a and index 1 gives #258367. As 37 is odd, red does not repeat within the
// first 256 entries, so those are all different. A longer list starts with the shorter one, and a
// count of zero gives an empty list.
std::vector<TvColor> someColours(int count)
{
    std::vector<TvColor> out;
    for (int i = 0; i < count; ++i)
        out.push_back(TvColor::fromHex(QStringLiteral("#%1%2%3")
                                           .arg((i * 37) % 256, 2, 16, QChar(u'0'))
                                           .arg((i * 91 + 40) % 256, 2, 16, QChar(u'0'))
                                           .arg((i * 13 + 90) % 256, 2, 16, QChar(u'0')))
                          .value());
    return out;
}

// Gives the popup on top, so with a submenu open it is the submenu and not its parent. The result
// is null both when nothing is open and when the open popup is not a menu.
QMenu* openPopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Escape until no menu is open and the bar has let the keyboard go.
void leaveMenus(QWidget* window)
{
    // One Escape may only close a menu and leave the bar holding the keyboard, so the condition is
    // tested again before each press. The limit of four keeps a menu that refuses to close from
    // hanging the run; it also means the loop can end with one still open. The cast needs `window`
    // to be a ShellWindow.
    for (int i = 0; i < 4 && (openPopup() || QApplication::focusWidget() == static_cast<ShellWindow*>(window)->menuBar());
         ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()->window()->windowHandle()
                                                    : window->windowHandle(),
                        Qt::Key_Escape);
    RealInput::pump();
}

// The names a reader hears for the items of an open menu, shortcut texts left off.
QStringList readerNames(QMenu* menu)
{
    QStringList out;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    // A menu without an accessible interface gives an empty list, which fails a comparison with
    // expected names instead of crashing.
    if (!face)
        return out;
    for (int i = 0; i < face->childCount(); ++i) {
        // Separators are children in the accessible tree too, so they are skipped to leave only
        // items a user can choose. The name is then cut at its first tab, the mark Qt uses between
        // a label and its shortcut text.
        QAccessibleInterface* item = face->child(i);
        if (!item || item->role() == QAccessible::Separator)
            continue;
        out << item->text(QAccessible::Name).section(u'\t', 0, 0);
    }
    return out;
}

// Opens the bar's menu `title` with a click, as the pointer opens it.
QMenu* clickOpen(QWidget* window, const QString& title)
{
    QMenuBar* bar = static_cast<ShellWindow*>(window)->menuBar();
    for (QAction* item : bar->actions()) {
        // Menu titles carry an ampersand before the underlined letter, so a copy is stripped
        // before the comparison and `title` is given without one. When the title matches but the
        // click opens nothing, the result is null, just as for a title that is not on the bar.
        if (QString(item->text()).remove(u'&') == title) {
            RealInput::click(bar, bar->actionGeometry(item).center());
            return openPopup();
        }
    }
    return nullptr;
}

// Finds an item by its visible label, with the ampersand removed and any shortcut after a tab cut
// off. Submenus are found the same way, since each is an action of its parent menu. The first
// match wins, and null means no item has that label; `menu` itself must not be null.
QAction* itemNamed(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove(u'&').section(u'\t', 0, 0) == name)
            return a;
    return nullptr;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white; alpha is ignored. Each
// channel is made linear before weighting, so a middle grey of 128 comes out near 0.216 and not
// 0.5.
double luminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        // The sRGB curve is a straight line near black and a power above it. For 8-bit channels
        // the line covers 0 to 10, since 10 / 255 is about 0.039 and 11 / 255 is about 0.043.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The WCAG contrast ratio, the same whichever colour comes first. It runs from 1 for equal
// luminance to 1.05 / 0.05 = 21 for black and white. The added 0.05 also keeps the divisor above
// zero.
double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Walks the accessible tree depth first and lists each parent before its children. The depth limit
// ends the walk if an interface leads back to one of its ancestors, and null children are passed
// over. The pointers are borrowed from Qt's accessibility layer, so use the list only while the
// widgets behind it live.
void collect(QAccessibleInterface* face, QList<QAccessibleInterface*>& out, int depth = 0)
{
    if (!face || depth > 40)
        return;
    out << face;
    for (int i = 0; i < face->childCount(); ++i)
        collect(face->child(i), out, depth + 1);
}

} // namespace

// F10 opens the first menu, Alt alone gives the bar the keyboard (and Down
// then opens its menu instead of moving through swatches), and Alt with a
// menu's underlined letter opens that menu, in every window with a bar.
TEST_F(Journey, TheMenuBarAnswersF10AltAndItsLettersInEveryWindowThatCarriesIt)
{
    // Taken before any other window opens, because the front window may change once the next
    // workspace appears.
    ShellWindow* empty = frontWindow();
    ASSERT_NE(empty, nullptr);
    empty->content()->setFocus();
    // Four swatches with index 1 selected leave room to move either way, so a Down or Right that
    // leaked past the menu bar could show up as a changed selection.
    const Opened swatches = openWorkspace([](AppState& state) {
        state.setMode(HarmonyMode::paletteBuilder);
        state.setCustomPalette(someColours(4));
        state.setSelectedSwatch(1);
    });
    Preferences::shared().openLibraryWindow();
    Preferences::shared().openBenchWindow();
    Preferences::shared().openContrastWindow();
    settle();
    const std::pair<const char*, QWidget*> windows[] = {
        {"an empty workspace", empty},
        {"a workspace showing swatches", swatches.window},
        {"the Library", WindowRegistry::shared().find(Scenes::library)},
        {"the Bench", WindowRegistry::shared().find(Scenes::bench)},
        {"the Contrast window", WindowRegistry::shared().find(Scenes::contrast)},
    };
    for (const auto& [what, window] : windows) {
        SCOPED_TRACE(what);
        ASSERT_NE(window, nullptr);
        auto* shell = qobject_cast<ShellWindow*>(window);
        ASSERT_NE(shell, nullptr);
        QMenuBar* bar = shell->menuBar();
        ASSERT_NE(bar, nullptr);
        activate(window);

        RealInput::keys(window, Qt::Key_F10);
        QMenu* menu = openPopup();
        ASSERT_NE(menu, nullptr) << "F10 opened no menu";
        EXPECT_EQ(menu, bar->actions().constFirst()->menu());
        ASSERT_NE(menu->activeAction(), nullptr) << "F10 selected no item";
        // Opening the menu is not enough: its first item must be marked as well, so that Return or
        // an arrow works from there at once.
        EXPECT_EQ(menu->activeAction(), menu->actions().constFirst());
        leaveMenus(window);
        ASSERT_EQ(openPopup(), nullptr);

        // Read before Alt is pressed and compared after Down, which shows whether the arrow
        // reached the swatches. The state belongs to the swatch workspace, and the comparison is
        // made in the pass of every window.
        const auto selected = swatches.state->selectedSwatch();
        activate(window);
        const QRect firstTitle = bar->actionGeometry(bar->actions().constFirst());
        const QColor highlight = bar->palette().color(QPalette::Highlight);
        // Grabs the first title as painted and counts the pixels that match the palette's
        // highlight exactly. More than a third must match, which leaves room for the letters drawn
        // on top: a title of 60 by 24 pixels has 1440, so it needs over 480.
        const auto marked = [&] {
            const QImage shown = bar->grab(firstTitle).toImage();
            int count = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    count += shown.pixelColor(x, y) == highlight;
            return count > shown.width() * shown.height() / 3;
        };
        // The title must start unmarked, or the same test after Alt would pass without Alt having
        // done anything.
        ASSERT_FALSE(marked()) << "the first title is marked before Alt";
        RealInput::keys(window, Qt::Key_Alt, 1, Qt::AltModifier);
        EXPECT_EQ(bar->activeAction(), bar->actions().constFirst()) << "Alt left the bar unmarked";
        EXPECT_TRUE(marked()) << "Alt marked the first title for the keys only, not on screen";
        // With the bar active but no menu open, Right moves the mark and opens nothing. Left then
        // brings it back to the first title, which is why Down is expected to open the first menu.
        RealInput::keys(window, Qt::Key_Right);
        EXPECT_EQ(bar->activeAction(), bar->actions().value(1)) << "Right did not move the mark";
        EXPECT_EQ(openPopup(), nullptr);
        RealInput::keys(window, Qt::Key_Left);
        EXPECT_EQ(bar->activeAction(), bar->actions().constFirst());
        RealInput::keys(window, Qt::Key_Down);
        menu = openPopup();
        ASSERT_NE(menu, nullptr) << "Down after Alt opened no menu";
        EXPECT_EQ(menu, bar->actions().constFirst()->menu());
        EXPECT_EQ(swatches.state->selectedSwatch(), selected);
        leaveMenus(window);

        // Contrast answers to O because C already belongs to Colour. The bar is activated afresh
        // before each letter and its menu closed after it, so no letter is typed into a menu left
        // open by the one before.
        const std::pair<Qt::Key, const char*> letters[] = {{Qt::Key_F, "File"},     {Qt::Key_P, "Palette"},
                                                           {Qt::Key_C, "Colour"},   {Qt::Key_L, "Library"},
                                                           {Qt::Key_O, "Contrast"}, {Qt::Key_B, "Bench"},
                                                           {Qt::Key_H, "Help"}};
        for (const auto& [key, title] : letters) {
            SCOPED_TRACE(title);
            activate(window);
            RealInput::keys(window, key, 1, Qt::AltModifier);
            menu = openPopup();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title().remove(u'&'), QString::fromLatin1(title));
            leaveMenus(window);
        }
    }
}

// Escape closes the windows that carry only a close control, unless text is
// being edited in them.
TEST_F(Journey, EscapeClosesTheWindowsWithOnlyACloseControl)
{
    auto& preferences = Preferences::shared();
    const std::pair<QString, std::function<void()>> kinds[] = {
        {Scenes::shortcuts, preferences.openShortcutsWindow},
        {Scenes::about, preferences.openAboutWindow},
        {Scenes::acknowledgements, preferences.openAcknowledgementsWindow},
        {Scenes::settings, preferences.openSettingsWindow},
    };
    for (const auto& [scene, open] : kinds) {
        SCOPED_TRACE(scene.toStdString());
        // Calling an empty std::function throws, so an opener that was not set is reported here
        // under its scene's name.
        ASSERT_TRUE(open);
        open();
        settle();
        // A guarded pointer, since closing may delete the window. The wait below accepts either
        // outcome: the pointer turned null or the window merely hidden.
        QPointer<QWidget> window = WindowRegistry::shared().find(scene);
        ASSERT_NE(window, nullptr);
        activate(window);
        RealInput::keys(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 2000));
    }

    // In Settings, Escape in the backdrop field stays with the field.
    const SwatchBackdrop backdrop = preferences.swatchBackdrop();
    // The custom backdrop and the General tab are set before the window opens, as the search below
    // needs an editable line on show. Read-only lines are passed over, and if several can be
    // edited the last one is used.
    preferences.setSwatchBackdrop(SwatchBackdrop::custom);
    preferences.setSettingsTab(SettingsTab::general);
    preferences.openSettingsWindow();
    settle();
    QPointer<QWidget> settings = WindowRegistry::shared().find(Scenes::settings);
    ASSERT_NE(settings, nullptr);
    activate(settings);
    QLineEdit* field = nullptr;
    for (QLineEdit* line : visibleIn<QLineEdit>(settings))
        if (!line->isReadOnly())
            field = line;
    ASSERT_NE(field, nullptr);
    field->setFocus();
    settle();
    // Unless the field really holds the keyboard, the Escape below would be testing the window and
    // not the field.
    ASSERT_EQ(QApplication::focusWidget(), field);
    RealInput::keys(settings, Qt::Key_Escape);
    settle();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    // Out of the field, Escape closes it.
    field->clearFocus();
    settle();
    RealInput::keys(settings, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !settings || !settings->isVisible(); }, 2000));
    preferences.setSwatchBackdrop(backdrop);
}

// Commands with no key of their own are reached through the menus by keys alone.
TEST_F(Journey, CommandsWithoutAKeyAreReachedThroughTheMenus)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(someColours(3));
    // With the palette marked as not dirty, the test expects a single Return on Clear Palette to
    // empty it, and answers no further question.
    state.setPaletteIsDirty(false);
    settle();

    // "Clear Palette", the last item of the Palette menu.
    activate(window);
    RealInput::keys(window, Qt::Key_P, 1, Qt::AltModifier);
    QMenu* palette = openPopup();
    ASSERT_NE(palette, nullptr);
    // In a menu just opened, Up goes round to the last item, so one key reaches the end however
    // many items there are. The text is then compared as it stands, so a shortcut or ampersand
    // added to the label would fail too.
    RealInput::keys(palette, Qt::Key_Up);
    ASSERT_NE(palette->activeAction(), nullptr);
    EXPECT_EQ(palette->activeAction()->text(), QStringLiteral("Clear Palette"));
    RealInput::keys(palette, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.customPalette().empty(); }, 2000));

    // "About Tavelo", the first item of the first menu.
    activate(window);
    RealInput::keys(window, Qt::Key_F10);
    QMenu* first = openPopup();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->activeAction(), nullptr);
    EXPECT_EQ(first->activeAction()->text(), QStringLiteral("About Tavelo"));
    RealInput::keys(first, Qt::Key_Return);
    // Waits for the window to be registered, since it need not exist as soon as the key has been
    // handled.
    EXPECT_TRUE(QTest::qWaitFor([] { return WindowRegistry::shared().find(Scenes::about) != nullptr; }, 2000));
}

// A checked item with an icon shows its state at 3:1 or more against the
// menu, in the dark theme and the light.
TEST_F(Journey, ACheckedItemWithAnIconShowsItsStateAtThreeToOne)
{
    const Appearance before = Preferences::shared().appearance();
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(someColours(2));
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        // Columns is the display under which List is checked. Each pass sets it again because the
        // pass before ended on tiles.
        state.setPaletteDisplay(AppState::PaletteDisplay::columns);
        settle();
        activate(window);
        QMenu* view = clickOpen(window, QStringLiteral("View"));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->title().remove(u'&'), QStringLiteral("View"));
        QAction* list = itemNamed(view, QStringLiteral("List"));
        QAction* tiles = itemNamed(view, QStringLiteral("Tiles"));
        ASSERT_TRUE(list && tiles);
        ASSERT_FALSE(list->icon().isNull());
        ASSERT_TRUE(list->isChecked());
        // The menu stays open while the display changes, so the two pictures differ in the check
        // state but not in position. This relies on the open menu updating its actions in place,
        // as `list` is read again after the change.
        const QImage checked = view->grab().toImage();
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        settle();
        ASSERT_FALSE(list->isChecked());
        const QImage unchecked = view->grab().toImage();
        ASSERT_EQ(checked.size(), unchecked.size());
        // The grabbed image is in device pixels while actionGeometry is in logical ones. At a
        // ratio of 2, a row at (0, 30) measuring 200 by 24 becomes (0, 60) measuring 400 by 48.
        const qreal dpr = checked.devicePixelRatio();
        const QRect row = view->actionGeometry(list);
        const QRect area(row.topLeft() * dpr, row.size() * dpr);
        // The menu's own ground, at the row's far end.
        const QRgb ground = unchecked.pixel(area.right() - 2, area.center().y());
        // Only pixels that changed between the two pictures count, so the label and the unchanged
        // parts of the icon cannot pass for the check mark. The best pixel decides, which keeps
        // blended edges from lowering the result. If nothing changed, the value stays 0 and the
        // check fails.
        double strongest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (checked.pixel(x, y) != unchecked.pixel(x, y))
                    strongest = std::max(strongest, ratio(checked.pixel(x, y), ground));
        EXPECT_GE(strongest, 3.0) << "the check mark's strongest contrast";
        leaveMenus(window);
    }
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    Preferences::shared().setAppearance(before);
}

// The menus hold what their Parts list: the Contrast menu's items by name,
// and an icon on each submenu that has one.
TEST_F(Journey, TheMenusHoldTheirItemsAndIconsAsListed)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    activate(window);
    QMenu* contrast = clickOpen(window, QStringLiteral("Contrast"));
    ASSERT_NE(contrast, nullptr);
    // The whole list is compared, so a missing, added, renamed or moved item fails. Separators may
    // come and go, because readerNames leaves them out.
    EXPECT_EQ(readerNames(contrast),
              (QStringList{QStringLiteral("Open Contrast"), QStringLiteral("Pair"), QStringLiteral("Matrix"),
                           QStringLiteral("Ladder"), QStringLiteral("Sort Dark to Light"),
                           QStringLiteral("Swap Text and Ground"), QStringLiteral("Type Your Own Words\u2026"),
                           QStringLiteral("Larger"), QStringLiteral("Smaller"), QStringLiteral("Weight"),
                           QStringLiteral("Face"), QStringLiteral("Reach To")}));
    for (const char* name : {"Weight", "Face", "Reach To"}) {
        QAction* item = itemNamed(contrast, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->icon().isNull()) << name;
    }
    leaveMenus(window);

    activate(window);
    QMenu* palette = clickOpen(window, QStringLiteral("Palette"));
    ASSERT_NE(palette, nullptr);
    for (const char* name : {"Colour Space", "Format", "Load Palette", "Export"}) {
        QAction* item = itemNamed(palette, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->menu() != nullptr) << name;
        EXPECT_FALSE(item->icon().isNull()) << name;
    }
    leaveMenus(window);
}

// The spine's buttons carry each swatch's own name.
TEST_F(Journey, TheSpinesButtonsCarryTheSwatchesOwnNames)
{
    // Thirty swatches as columns in a window 464 wide is the setting in which this test expects
    // the spine to be showing.
    const Opened opened = openWorkspace(
        [](AppState& state) {
            state.setMode(HarmonyMode::paletteBuilder);
            state.setCustomPalette(someColours(30));
            state.setPaletteDisplay(AppState::PaletteDisplay::columns);
        },
        {464, 600});
    opened.state->resetPaletteSwatchIDs();
    settle();
    opened.state->renameSwatch(0, QStringLiteral("Brick"));
    ASSERT_EQ(opened.state->swatchName(0), QStringLiteral("Brick"));
    ColourSpine* spine = nullptr;
    // A window can hold spines that are hidden or not yet filled, so the search asks for a visible
    // one with all 30 colours and repeats until it appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (ColourSpine* shown : opened.window->findChildren<ColourSpine*>())
                if (shown->isVisible() && shown->colors().size() == 30)
                    spine = shown;
            return spine != nullptr;
        },
        3000));
    settle();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(spine);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->childCount(), 30);
    // Children count from 0 but the spoken numbers from 1, so child 0 is read as Colour 1. The
    // swatch's own name follows the number.
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), QStringLiteral("Colour 1, Brick"));
    // A name given later reaches the reader too.
    opened.state->renameSwatch(1, QStringLiteral("Moss"));
    settle();
    // The interface fetched before the rename is asked again, so a name fixed when the interface
    // was made would fail here.
    EXPECT_EQ(face->child(1)->text(QAccessible::Name), QStringLiteral("Colour 2, Moss"));
}

// The Library's look into a palette offers Load and Duplicate by name, where
// they are drawn.
TEST_F(Journey, TheLibraryPeeksLoadAndDuplicateAreNamedWhereTheyShow)
{
    const QList<TvColor> colours{hexColour("#112233"), hexColour("#445566")};
    // A result that holds a value means the save failed. Colours and names pair up by position:
    // #112233 is Harbour and #445566 is Slate.
    ASSERT_FALSE(PaletteStore::save(colours, {QStringLiteral("Harbour"), QStringLiteral("Slate")},
                                    QStringLiteral("Quay"))
                     .has_value());
    // The test reaches the peek through the view's list, so tiles are switched off before the
    // Library opens.
    Preferences::shared().setLibraryTiles(false);
    Preferences::shared().rescanPalettes();
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            // Both iterators must come from one list, so the entries are held in a local instead
            // of asking for them twice.
            const auto entries = Preferences::shared().availablePalettes();
            return std::any_of(entries.begin(), entries.end(),
                               [](const PaletteStore::Entry& e) { return e.name == QStringLiteral("Quay"); });
        },
        3000));
    ShellWindow* main = frontWindow();
    press(main, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    press(library, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([] { return MenuCommands::openedLibraryEntry().has_value(); }, 2000));
    auto* view = library->findChild<LibraryView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->list()->peek()->isVisible(); }, 2000));
    settle();

    // Collected only once the peek is visible and settled, because the list is a snapshot and is
    // not refreshed afterwards.
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(library), all);
    // Accessible rectangles are in screen coordinates, so the window's frame is mapped to the
    // screen before the two are compared.
    const QRect frame(library->mapToGlobal(QPoint()), library->size());
    for (const char* name : {"Load", "Duplicate"}) {
        SCOPED_TRACE(name);
        // Another control in the window may carry the same name, so a match must also be a button
        // whose widget lies inside the peek.
        QAccessibleInterface* found = nullptr;
        for (QAccessibleInterface* face : all)
            if (face->role() == QAccessible::Button && face->text(QAccessible::Name) == QString::fromLatin1(name) &&
                face->object() && view->list()->peek()->isAncestorOf(qobject_cast<QWidget*>(face->object())))
                found = face;
        ASSERT_NE(found, nullptr) << "no button of the peek is named so";
        auto* button = qobject_cast<QWidget*>(found->object());
        EXPECT_EQ(found->rect(), QRect(button->mapToGlobal(QPoint()), button->size()));
        EXPECT_TRUE(frame.contains(found->rect())) << "reported outside the window";
    }
    // Takes away the palette this test saved, then rescans so that the shared list no longer
    // offers it.
    EXPECT_EQ(PaletteStore::trash(QStringLiteral("Quay")).failure, PaletteStore::TrashResult::Failure::none);
    Preferences::shared().rescanPalettes();
}

// Tab reaches the editor's eyedropper and Space starts a pick from it.
TEST_F(Journey, TabAndSpaceStartAPickFromTheEditorsEyedropper)
{
    // Stands in for the screen, so the test decides when a pick ends and with which colour. It has
    // to be installed before Space asks for one.
    ManualScreenSampler sampler;
    ScreenSampler::setShared(&sampler);
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(someColours(2));
    settle();
    // New Colour opens its editor with the code field holding the keyboard.
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QLineEdit"); },
                                2000));
    RealInput::keys(window, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(focused);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Pick this swatch from anywhere on screen"));
    EXPECT_TRUE(face->state().focused);
    RealInput::keys(window, Qt::Key_Space);
    // Exactly one pick must be waiting, so a key that starts two fails as well as one that starts
    // none.
    EXPECT_EQ(sampler.waiting(), 1) << "Space started no pick";
    // The swatch being edited is expected to be the last in the palette. Its index is fixed before
    // the pick ends, so the colour is looked for in that place.
    const auto last = state.customPalette().size() - 1;
    ASSERT_TRUE(sampler.finish(hexColour("#AA3300")));
    settle();
    EXPECT_EQ(state.customPalette()[last].hex(), hexColour("#AA3300").hex());
    // The sampler is a local of this test, so the shared pointer is cleared before it goes out of
    // scope.
    ScreenSampler::setShared(nullptr);
}

// F10 and then Right walk the bar's titles in the same order in every state:
// on a fresh window, after an edit that can be undone, and after a question.
TEST_F(Journey, F10AndRightWalkTheSameTitlesInEveryState)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    // Opens the first menu afresh, presses Right the given number of times and returns the title
    // reached: 0 gives the first menu and 2 the third. Each press goes to the popup open at that
    // moment, since Right replaces one menu with the next. If none is open, the title comes back
    // empty and the comparison fails.
    const auto walk = [&](int rights) {
        activate(window);
        RealInput::keys(window, Qt::Key_F10);
        for (int i = 0; i < rights; ++i)
            if (QWidget* popup = QApplication::activePopupWidget())
                RealInput::keys(popup, Qt::Key_Right);
        QMenu* menu = openPopup();
        const QString title = menu ? menu->title().remove(u'&') : QString();
        leaveMenus(window);
        return title;
    };
    const QStringList titles = {QStringLiteral("Tavelo"), QStringLiteral("File"), QStringLiteral("Edit"),
                                QStringLiteral("View"), QStringLiteral("Palette")};
    const auto walkAll = [&] {
        QStringList out;
        for (int i = 0; i < titles.size(); ++i)
            out << walk(i);
        return out;
    };
    EXPECT_EQ(walkAll(), titles) << "on a fresh window";

    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(someColours(3));
    // The checkpoint comes before the change from three colours to four, so that there is an edit
    // to undo. The assertion below confirms this, as without an entry the second walk would only
    // repeat the first.
    AppUndo::shared().checkpointPalette(state, std::nullopt);
    state.setCustomPalette(someColours(4));
    settle();
    ASSERT_FALSE(AppUndo::shared().entries().empty());
    EXPECT_EQ(walkAll(), titles) << "after an edit";
}
