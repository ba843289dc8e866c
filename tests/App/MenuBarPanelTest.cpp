/*
 * Tests the panel that opens from the tray: its rows, width, key caps, hover, menus and clicks,
 * and also where the tray places it and which icon it shows. The panel reaches its workspace and
 * its own closing through two callbacks, which the fixture points at one test workspace and a
 * counter. Rows are looked up by id. A change of recents, hot key or fold can replace them, so
 * tests fetch a row again after such a change. Preferences are shared by the process and have to
 * be put back.
 */
#include "App/MenuBarPanel.h"
#include "App/TrayPanel.h"

#include "Model/ColorFormat.h"
#include "Platform/KeyText.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Workspace/WindowFixture.h"
#include "Views/Kit/TextFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class MenuBarPanelTest : public WindowFixture {
protected:
    AppState* state = nullptr;
    // Counts the calls to closePanel, so a test can tell closing once from closing twice or not at
    // all.
    int closes = 0;
    // Ids passed to openMainWindow, to be matched with the workspaces in the registered list.
    std::vector<QUuid> opened;
    bool savedHotKey = true;

    void SetUp() override
    {
        WindowFixture::SetUp();
        state = &make();
        auto& p = Preferences::shared();
        // Read before any test changes it, so that tear-down can put the user's setting back.
        savedHotKey = p.hotKeyEnabled();
        p.setRecents({});
        // Makes a new workspace on every call, even for an id seen before, and keeps it in the
        // registered list. The latest one is therefore at the back.
        WorkspaceServices::shared().stateFor = [this](const QUuid& id) -> AppState* {
            registered.push_back(std::make_unique<AppState>(id, false));
            return registered.back().get();
        };
        p.openMainWindow = [this](const QUuid& id) { opened.push_back(id); };
    }
    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setRecents({});
        p.setHotKeyEnabled(savedHotKey);
        p.openMainWindow = nullptr;
        WindowFixture::TearDown();
    }
    // Builds a panel that acts on the test workspace. The rebuild comes after both callbacks are
    // set, so that rows which depend on the target, such as the fold row, are made with it.
    std::unique_ptr<MenuBarPanel> panel()
    {
        auto p = std::make_unique<MenuBarPanel>();
        p->target = [this] { return state; };
        p->closePanel = [this] { ++closes; };
        p->rebuild();
        return p;
    }
    // Colours that differ in red alone: three of them have red 0, 0.1 and 0.2. Red passes 1 from
    // the twelfth on, so n should stay at 11 or below.
    static QList<TvColor> colours(int n)
    {
        QList<TvColor> out;
        for (int i = 0; i < n; ++i)
            out.append(TvColor(0.1 * i, 0.5, 0.9, 1.0));
        return out;
    }
    static QStringList texts(QWidget* row)
    {
        QStringList out;
        for (const TextLine* line : row->findChildren<TextLine*>())
            out.append(line->text());
        return out;
    }
    // The caps' glyphs are turned back into key text, so the result can be compared with
    // KeyText::text. A row without caps gives a null string.
    static QString caps(QWidget* row)
    {
        const auto* caps = row->findChild<KeyCaps*>();
        return caps ? KeyText::fromGlyphs(caps->text()) : QString();
    }
};

// Separators become dashes and keep their place, so an index into this list is also an index into
// the menu's actions.
QStringList titles(QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

// The event is sent straight to the widget and handled before the call returns. No real pointer is
// involved, so a test can choose the order of enter and leave freely.
void enter(QWidget* w)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

TEST_F(MenuBarPanelTest, RowsWithAndWithoutRecents)
{
    auto p = panel();
    p->show();
    EXPECT_EQ(p->rowIDs(), (QStringList{"pick", "fold", "rule", "open", "quit"}));
    const int width = p->width();
    EXPECT_EQ(width, MenuBarPanel::panelWidth) << "258 wide, whatever the key names";
    for (const QString& id : QStringList{QStringLiteral("pick"), QStringLiteral("fold")}) {
        QWidget* row = p->row(id);
        // The title gives way; the keys are shown whole, inside the panel.
        for (const KeyCaps* caps : row->findChildren<KeyCaps*>()) {
            EXPECT_GE(caps->width(), caps->sizeHint().width()) << id.toStdString();
            // The caps' right edge, mapped into the panel's coordinates, may not pass the panel's
            // width. Together with the check above, the keys are neither squeezed nor pushed out.
            EXPECT_LE(caps->mapTo(p.get(), QPoint(caps->width(), 0)).x(), width) << id.toStdString();
        }
    }

    Preferences::shared().setRecents(colours(2));
    const QList<TvColor>& recents = Preferences::shared().recents();
    // Two recents add five rows at once: the heading, one row for each colour, and the two that
    // add or clear them all. The panel was not rebuilt by the test, so it has to follow the
    // preference by itself.
    EXPECT_EQ(p->rowIDs(),
              (QStringList{"pick", "fold", "heading", MenuBarPanel::recentID(recents[0]),
                           MenuBarPanel::recentID(recents[1]), "add-all", "clear", "rule", "open", "quit"}))
        << "the panel follows the recents, newest first";
    EXPECT_EQ(texts(p->row(MenuBarPanel::recentID(recents[0]))).first(), recents[0].hex());
    EXPECT_EQ(p->width(), width) << "the recent rows fit the same width";
    // Without the hot key and the recents the rows need less room, yet the panel may not get
    // narrower.
    Preferences::shared().setHotKeyEnabled(false);
    Preferences::shared().setRecents({});
    EXPECT_EQ(p->width(), MenuBarPanel::panelWidth);
}

// At every type size, with recents, the panel keeps its width and every text
// in it is whole or cut with "…", inside its row.
TEST_F(MenuBarPanelTest, EveryTextIsWholeOrCutAtEveryTypeSize)
{
    Preferences::shared().setRecents(colours(3));
    for (const TypeSize size : {TypeSize::regular, TypeSize::larger, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        // A new panel for each size, so that its rows are built with the type size just set.
        auto p = panel();
        p->show();
        // Lets pending layout work finish before anything is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(p->width(), MenuBarPanel::panelWidth) << int(size);
        for (const QString& id : p->rowIDs()) {
            // An id may have no row widget to measure, so a null result is passed over.
            if (QWidget* row = p->row(id)) {
                EXPECT_EQ(TextFit::faults(row), QStringList()) << id.toStdString() << ", type size " << int(size);
            }
        }
    }
    // The type size is shared and the fixture does not restore it.
    Preferences::shared().setTypeSize(TypeSize::regular);
}

TEST_F(MenuBarPanelTest, ClearingFromItsOwnRowRebuildsSafely)
{
    Preferences::shared().setRecents(colours(3));
    auto p = panel();
    p->show();
    // Good for the one click only: the rebuild that follows may delete this row, so the pointer is
    // not used after it.
    QWidget* clear = p->row(QStringLiteral("clear"));
    ASSERT_NE(clear, nullptr);
    // The click empties the list, which rebuilds the panel under the row being clicked.
    QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(20, clear->height() / 2));
    // A row deleted with deleteLater would otherwise live until the next event loop. Forcing the
    // deletion here brings any use of the dead row to light within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Preferences::shared().recents().isEmpty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(p->rowIDs(), (QStringList{"pick", "fold", "rule", "open", "quit"}));
}

TEST_F(MenuBarPanelTest, HoverHandsOverInEitherEventOrder)
{
    auto p = panel();
    QWidget* pick = p->row(QStringLiteral("pick"));
    QWidget* fold = p->row(QStringLiteral("fold"));
    // Enter before leave.
    enter(pick);
    // The second row is lit while the first has not yet reported its leave. That late leave may
    // clear the hover only if its own row is still the lit one, which it no longer is.
    enter(fold);
    leave(pick);
    EXPECT_EQ(p->hovered(), QStringLiteral("fold")) << "the old row's late leave keeps the new row lit";
    // Leave before enter.
    leave(fold);
    // Here the lit row itself is left, so nothing is hovered until the next enter.
    EXPECT_FALSE(p->hovered());
    enter(pick);
    EXPECT_EQ(p->hovered(), QStringLiteral("pick"));
    leave(pick);
    EXPECT_FALSE(p->hovered()) << "leaving the panel leaves no row lit";
}

TEST_F(MenuBarPanelTest, FoldRowFollowsTheTarget)
{
    auto p = panel();
    EXPECT_EQ(texts(p->row(QStringLiteral("fold"))), QStringList{QStringLiteral("Collapse to Strip")});
    // Qt calls the Mac's Command key CTRL and its Control key META, so this is Control, Command
    // and the down arrow.
    EXPECT_EQ(caps(p->row(QStringLiteral("fold"))), KeyText::text(Qt::META | Qt::CTRL | Qt::Key_Down));
    p->click(QStringLiteral("fold"));
    EXPECT_TRUE(state->isCollapsed());
    EXPECT_EQ(closes, 1);
    // The row is looked up again after the click, since the fold may have replaced it. Title and
    // key both turn round: what collapsed the window now expands it, and the arrow points up.
    EXPECT_EQ(texts(p->row(QStringLiteral("fold"))), QStringList{QStringLiteral("Expand Window")})
        << "the panel follows its target's fold";
    EXPECT_EQ(caps(p->row(QStringLiteral("fold"))), KeyText::text(Qt::META | Qt::CTRL | Qt::Key_Up));
}

TEST_F(MenuBarPanelTest, PickKeyCapsPerCombinationAndOff)
{
    struct Row {
        HotKeyCombo combo;
        QKeyCombination keys;
    };
    auto& prefs = Preferences::shared();
    // The pick row carries caps only while the hot key is on, so it is switched on before any
    // combination is checked.
    prefs.setHotKeyEnabled(true);
    auto p = panel();
    for (const Row& row : {Row{HotKeyCombo::optionCommandP, Qt::CTRL | Qt::ALT | Qt::Key_P},
                           Row{HotKeyCombo::controlOptionCommandP, Qt::META | Qt::CTRL | Qt::ALT | Qt::Key_P},
                           Row{HotKeyCombo::optionCommandK, Qt::CTRL | Qt::ALT | Qt::Key_K},
                           Row{HotKeyCombo::controlOptionCommandC, Qt::META | Qt::CTRL | Qt::ALT | Qt::Key_C}}) {
        // The panel was built once before the loop, so every new combination has to reach it
        // without a rebuild by the test.
        prefs.setHotKeyCombo(row.combo);
        EXPECT_EQ(caps(p->row(QStringLiteral("pick"))), KeyText::text(row.keys)) << int(row.combo);
    }
    prefs.setHotKeyEnabled(false);
    EXPECT_EQ(p->row(QStringLiteral("pick"))->findChild<KeyCaps*>(), nullptr) << "no caps while the hot key is off";
    // The quit row's key does not depend on the global hot key and stays.
    EXPECT_EQ(caps(p->row(QStringLiteral("quit"))), KeyText::text(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MenuBarPanelTest, CodesIdsAndAddAllTexts)
{
    const TvColor opaque(1, 0, 0, 1);
    const TvColor clear(1, 0, 0, 0.5);
    EXPECT_EQ(MenuBarPanel::codeText(opaque), QStringLiteral("#FF0000"));
    // Half of 255 is 127.5, which rounds to 128, or 80 in hex.
    EXPECT_EQ(MenuBarPanel::codeText(clear), QStringLiteral("#FF000080"));
    // 0.9995 times 255 is about 254.87, which rounds to a full FF, so the colour is written like
    // an opaque one, without alpha digits.
    EXPECT_EQ(MenuBarPanel::codeText(TvColor(1, 0, 0, 0.9995)), QStringLiteral("#FF0000"));
    EXPECT_EQ(MenuBarPanel::recentID(opaque), QStringLiteral("recent-#FF0000-1.0"));
    EXPECT_EQ(MenuBarPanel::recentID(clear), QStringLiteral("recent-#FF0000-0.5"));
    // A blue of 0.0001 is about 0.03 of one 8-bit step and rounds to 00. The id is built from the
    // rounded code and the alpha, so a lookup by id cannot tell these two colours apart.
    EXPECT_EQ(MenuBarPanel::recentID(TvColor(1, 0, 0.0001, 1)), MenuBarPanel::recentID(opaque))
        << "colours apart below 8 bits share the id";
    EXPECT_EQ(MenuBarPanel::addAllTitle(1), QStringLiteral("Add the colour to a"));
    EXPECT_EQ(MenuBarPanel::addAllTitle(3), QStringLiteral("Add all 3 colours to a"));
    EXPECT_EQ(MenuBarPanel::addAllHelp(1), QStringLiteral("Add the recent colour to a palette"));
    EXPECT_EQ(MenuBarPanel::addAllHelp(3), QStringLiteral("Add all 3 recent colours to a palette"));

    Preferences::shared().setRecents({clear});
    auto p = panel();
    QWidget* addAll = p->row(QStringLiteral("add-all"));
    // The sentence is split over two lines of text, which is why the title alone ends in "to a".
    EXPECT_EQ(texts(addAll), (QStringList{"Add the colour to a", "new or an open palette"}));
    EXPECT_EQ(addAll->toolTip(), QStringLiteral("Add the recent colour to a palette"));
    EXPECT_EQ(texts(p->row(MenuBarPanel::recentID(clear))).first(), QStringLiteral("#FF000080"));
}

TEST_F(MenuBarPanelTest, MoreMenuItemsAndWhichCloseFirst)
{
    auto p = panel();
    const TvColor colour(0.2, 0.4, 0.6, 0.5);
    auto menu = p->moreMenu(colour);
    const QStringList items = titles(*menu);
    // Asserted before the list is indexed. The count includes the two separators.
    ASSERT_EQ(items.size(), 8);
    // The first item names the format chosen in the preferences, so the expected title is put
    // together from the current one.
    EXPECT_EQ(items[0], QStringLiteral("Copy ") + ColorFormats::title(Preferences::shared().format()));
    EXPECT_EQ(items.mid(1), (QStringList{"Copy HEX Value", "Copy As", "—", "Add to Palette", "—", "Use as First Seed",
                                         "Use as Last Seed"}));

    // Index 1 is the HEX item. The colour is half transparent, so the copied code must carry the
    // alpha digits.
    menu->actions()[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#") + colour.hexWithAlpha())
        << "exactly the row's code";
    EXPECT_EQ(closes, 1) << "closed after the copy";

    // The seed items close the panel before setting the seed.
    std::optional<TvColor> seedAtClose;
    // Replaces the counting callback with one that also notes the seed at the moment of closing.
    // If the seed were set first, the noted value would already equal the colour.
    p->closePanel = [&] {
        ++closes;
        seedAtClose = state->last();
    };
    menu->actions().last()->trigger();
    EXPECT_EQ(closes, 2);
    EXPECT_NE(seedAtClose, colour);
    EXPECT_EQ(state->last(), colour);
}

TEST_F(MenuBarPanelTest, ClickingARowCopiesInTheChosenFormatAndTheMoreButtonDoesNot)
{
    const TvColor colour(0.2, 0.4, 0.6, 1);
    Preferences::shared().setRecents({colour});
    auto p = panel();
    p->show();
    QWidget* row = p->row(MenuBarPanel::recentID(colour));
    ASSERT_NE(row, nullptr);
    auto* more = row->findChild<QAbstractButton*>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->toolTip(), QStringLiteral("More for this colour"));

    // A known text on the clipboard tells a click that copied nothing from one that did.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList shown;
    // The open menu keeps the click from returning until it is closed. The timer is therefore
    // started before the click, fires while the menu is up, reads its titles and closes it;
    // without it the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = titles(*menu);
            menu->close();
        }
    });
    QTest::mouseClick(more, Qt::LeftButton);
    // With no menu the list is empty, and value() then gives an empty string where indexing would
    // break.
    EXPECT_EQ(shown.value(1), QStringLiteral("Copy HEX Value")) << "the button opens the menu";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "and not the row's copy";
    EXPECT_EQ(closes, 0);

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Copied "))) << "in the target's window";
    EXPECT_EQ(closes, 1);
}

TEST_F(MenuBarPanelTest, AddAllMakesANewPaletteOldestFirstOrFillsTheTarget)
{
    Preferences::shared().setRecents(colours(3));
    const QList<TvColor> recents = Preferences::shared().recents();
    // Recents are kept newest first, while a palette made from them starts with the oldest, so the
    // expected order is the reverse.
    const std::vector<TvColor> oldestFirst(recents.rbegin(), recents.rend());
    auto p = panel();
    EXPECT_EQ(texts(p->row(QStringLiteral("add-all"))).first(), QStringLiteral("Add all 3 colours to a"));

    p->click(QStringLiteral("add-all"));
    ASSERT_EQ(opened.size(), 1u) << "a new palette window, though a palette window is open";
    // The id passed to the window opener must belong to the workspace just made by the stateFor
    // callback, or the new window would show another palette.
    EXPECT_EQ(registered.back()->id(), opened.front());
    EXPECT_EQ(registered.back()->customPalette(), oldestFirst);
    // The click on the row leaves the target alone; only the menu below can fill it.
    EXPECT_TRUE(state->customPalette().empty());
    EXPECT_EQ(closes, 1);

    // The menu offers the target first and a new palette last.
    auto menu = p->addAllMenu();
    const QStringList items = titles(*menu);
    // At least two items, so that the first and the last cannot be the same one.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.last(), QStringLiteral("New Palette"));
    menu->actions().first()->trigger();
    EXPECT_EQ(state->customPalette(), oldestFirst);
    EXPECT_EQ(closes, 2);
}

// Placement works on its arguments alone, so this test needs no fixture, window or tray. Each row
// gives an icon, a pointer and the expected rectangle; the pointer counts only when there is no
// icon.
TEST(TrayPanel, PlacementStaysOnTheScreen)
{
    struct Row {
        QRect icon;
        QPoint pointer;
        QRect expected;
        // The usual panel size, replaced only in the rows that end in the tall one.
        QSize panel = QSize(258, 300);
    };
    // The usable area runs from 24 to 800 downwards and from 0 to 1000 across.
    const QRect screen(0, 24, 1000, 776);
    const QSize tall(258, 900);
    for (const Row& row : {
             // Centred on the icon: 500 + 12 - 129 = 383. The top is the icon's lower edge at 24.
             Row{QRect(500, 0, 24, 24), {}, QRect(383, 24, 258, 300)},    // under the icon
             Row{QRect(990, 0, 24, 24), {}, QRect(742, 24, 258, 300)},    // kept off the right edge
             Row{QRect(500, 776, 24, 24), {}, QRect(383, 476, 258, 300)}, // above an icon at the bottom
             Row{QRect(), QPoint(100, 100), QRect(100, 101, 258, 300)},   // no geometry: under the pointer
             Row{QRect(), QPoint(900, 700), QRect(742, 400, 258, 300)},   // above a pointer low on the screen
             // Too tall for either side: cut to the roomier one, never over the icon.
             Row{QRect(500, 0, 24, 24), {}, QRect(383, 24, 258, 776), tall},
             Row{QRect(500, 24, 24, 24), {}, QRect(383, 48, 258, 752), tall},
             Row{QRect(500, 700, 24, 24), {}, QRect(383, 24, 258, 676), tall},
             Row{QRect(), QPoint(300, 30), QRect(300, 31, 258, 769), tall},
         }) {
        const QRect placed = TrayPanel::placement(row.panel, row.icon, row.pointer, screen);
        EXPECT_EQ(placed, row.expected) << row.icon.x() << ", " << row.icon.y();
        EXPECT_TRUE(screen.contains(placed));
        // A null icon intersects nothing, so rows without one pass here in any case and are
        // checked against the pointer next.
        EXPECT_FALSE(placed.intersects(row.icon));
        if (row.icon.isNull()) {
            EXPECT_FALSE(placed.contains(row.pointer)) << "under the pointer's release";
        }
    }
}

TEST_F(MenuBarPanelTest, TrayIconFollowsTheRecents)
{
    // Set-up has emptied the recents, so this is the icon for having none.
    const QImage eyedropper = TrayPanel::iconImage().pixmap(15, 15).toImage();
    EXPECT_FALSE(eyedropper.isNull());
    Preferences::shared().setRecents({TvColor(0, 0.5, 1, 1)});
    const QImage swatch = TrayPanel::iconImage().pixmap(15, 15).toImage();
    // The middle of the 15 by 15 icon. Comparing names compares the colours as 8-bit RGB and
    // leaves the alpha out.
    EXPECT_EQ(swatch.pixelColor(7, 7).name(), QColor::fromRgbF(0, 0.5, 1).name());
}

// The Linux key names take far more room than the glyphs they stand for: at
// 258, at every type size, with the longest key text and either fold, a row's
// title and its keys are both read whole, inside the panel.
TEST_F(MenuBarPanelTest, TitlesAndKeysAreWholeBesideLongKeyNames)
{
    auto& prefs = Preferences::shared();
    prefs.setHotKeyEnabled(true);
    prefs.setHotKeyCombo(HotKeyCombo::controlOptionCommandC);
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        prefs.setTypeSize(size);
        for (const bool folded : {false, true}) {
            // Toggled only where needed: the fold left by the pass before carries over, so the
            // second type size starts with the window still collapsed.
            if (state->isCollapsed() != folded)
                state->toggleCollapsed();
            auto p = panel();
            p->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(p->width(), MenuBarPanel::panelWidth);
            for (const QString& id : {QStringLiteral("pick"), QStringLiteral("fold"), QStringLiteral("quit")}) {
                QWidget* row = p->row(id);
                const auto* title = row->findChild<TextLine*>();
                const auto* caps = row->findChild<KeyCaps*>();
                ASSERT_NE(title, nullptr);
                ASSERT_NE(caps, nullptr);
                const std::string where = id.toStdString() + (folded ? ", folded" : "") + ", type size " +
                                          std::to_string(int(size));
                // The shown text equals the full text only if nothing was cut. Being cut with a
                // "…" passes elsewhere but not here.
                EXPECT_EQ(title->shownText(), title->text()) << where;
                EXPECT_GE(caps->width(), caps->sizeHint().width()) << where;
                EXPECT_EQ(TextFit::faults(p.get()), QStringList()) << where;
                // Title and caps may sit in different parents, so both are mapped into the panel
                // before they are compared.
                const QRect capsRect(caps->mapTo(p.get(), QPoint(0, 0)), caps->size());
                const QRect titleRect(title->mapTo(p.get(), QPoint(0, 0)), title->size());
                EXPECT_FALSE(capsRect.intersects(titleRect)) << where;
            }
        }
    }
    // The last pass leaves the window folded and the type at its largest; both are put back.
    if (state->isCollapsed())
        state->toggleCollapsed();
    prefs.setTypeSize(TypeSize::regular);
}
