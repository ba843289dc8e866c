// A name typed in as a user types it, partly through an input method, and
// then shown wherever the windows show it: each place draws it with no
// missing glyph where an installed face holds the character, each script in
// one face for places of one design, capitals of other faces as tall as the
// place's Latin, and a plain space after an emoji. Run by CTest under the
// tests' own font sets too: with and without a CJK face, and with the
// emoji face where one is installed.
#include "JourneyFixture.h"

#include "Services/PaletteLocation.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Pictures/TextPill.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Workspace/Frame/BarPill.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/SelectionBar.h"
#include "Workspace/WorkspaceDialogs.h"
#include "support/DrawnNames.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Types one name into a palette swatch, brings up one place after another that shows it, and
// checks the text items each place draws. Each place is a function that moves the running program
// on and returns what was drawn; nameLinesIn keeps the lines that hold the name, and the loop at
// the end compares their faces and heights. The places share one program, one swatch and one
// watched folder, so they run in the listed order and each starts from what the one before left.
// Faces are also gathered over the whole run and compared once the last place is done.
const QString mixedName = QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Straße");
const TvColor named(0.2, 0.4, 0.6, 1);

// Adds nothing to Journey: TEST_F takes the suite's name from the fixture class, so this gives the
// test a suite of its own.
class NameJourney : public Journey {};

// The lines of `items` that show the name: each one's items, left to right.
QList<QList<NameTextItem>> nameLinesIn(QList<NameTextItem> items)
{
    std::stable_sort(items.begin(), items.end(), [](const NameTextItem& a, const NameTextItem& b) {
        if (std::abs(a.baseline.y() - b.baseline.y()) > 0.5)
            return a.baseline.y() < b.baseline.y();
        return a.baseline.x() < b.baseline.x();
    });
    QList<QList<NameTextItem>> lines;
    for (const NameTextItem& item : items) {
        // Compared with the line's first item, not its last, so small shifts cannot add up: in a
        // line begun at 20.0 an item at 20.4 joins and one at 20.6 opens a new line. The empty
        // check comes first because back() needs a line to be there.
        if (lines.isEmpty() || std::abs(lines.back().front().baseline.y() - item.baseline.y()) > 0.5)
            lines.append(QList<NameTextItem>());
        lines.back().append(item);
    }
    QList<QList<NameTextItem>> out;
    for (const auto& line : lines) {
        // One name comes as several items where its faces change, so the texts are joined before
        // the search. Two pieces, one Latin and one Cyrillic, are enough, so a line that shows
        // only part of the name still counts.
        QString text;
        for (const NameTextItem& item : line)
            text += item.text;
        // A heading shows it in capitals.
        if (text.contains(QStringLiteral("mega"), Qt::CaseInsensitive) &&
            text.contains(QStringLiteral("Ночн"), Qt::CaseInsensitive))
            out.append(line);
    }
    return out;
}

// The menu of the bar's `title`, opened by a click as a user opens it.
QMenu* openFromBar(ShellWindow* window, const QString& title)
{
    QMenuBar* bar = window->menuBar();
    if (!bar)
        return nullptr;
    for (QAction* item : bar->actions()) {
        // An action's text may carry the & that marks its mnemonic, which the user does not see;
        // it is taken out of a copy before comparing.
        if (QString(item->text()).remove(u'&') != title)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        RealInput::pump(4);
        // Null when the click opened no popup, or one that is not a QMenu, so callers check the
        // result before they use it.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

// What a top-level window draws, made key first as a click on it would.
QList<NameTextItem> drawnIn(QWidget* window)
{
    // No window gives no items, so a place whose window failed to open is reported by the loop as
    // not showing the name, instead of being dereferenced here.
    if (!window)
        return {};
    window->raise();
    window->activateWindow();
    // The wait that follows is bounded at a second and its result dropped: a window that does not
    // become active is drawn all the same.
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window, 1000);
    RealInput::pump(4);
    return nameItemsDrawn(*window);
}

} // namespace

TEST_F(NameJourney, AMixedNameTypedInLooksTheSameInEveryPlaceItShows)
{
    // Plain names, not a structured binding: clang 14 cannot capture one in a lambda.
    const Opened opened = openWorkspace([](AppState& s) {
        // One swatch only, so swatch 0 is the one renamed, selected and sent on, and the search
        // for a visible row below has one colour to find.
        s.setCustomPalette({named});
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    });
    AppState* const state = opened.state;
    ShellWindow* const window = opened.window;
    settle();
    PaletteRow* row = nullptr;
    for (PaletteRow* shown : visibleIn<PaletteRow>(window))
        row = shown;
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->nameRect().center().toPoint());
    settle();
    auto* field = qobject_cast<NameField*>(row->nameField());
    ASSERT_NE(field, nullptr);
    // The Return that ends the edit is later sent to the window, not to the field, so the field
    // must hold the focus.
    ASSERT_TRUE(field->hasFocus());
    // The CJK word composed first, then the whole name committed, as an input method does.
    {
        QInputMethodEvent composing(QStringLiteral("藍色"), {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(mixedName);
        // The first event carries only text being composed; this one has none and so ends the
        // composition as it inserts the whole name. The text must then be the name once, with no
        // 藍色 left over from composing.
        QApplication::sendEvent(field, &committed);
    }
    settle();
    ASSERT_EQ(field->text(), mixedName);
    field->deselect();
    settle();

    // A watched folder of the home, nicknamed with the name; the Save As
    // panel answers with a file named with it there, the open panel with a
    // picture named with it, and a picture is added to the palette.
    QTemporaryDir watched(QDir::homePath() + QStringLiteral("/palettes-XXXXXX"));
    ASSERT_TRUE(watched.isValid());
    PaletteLocation location;
    location.nickname = mixedName;
    location.path = watched.path();
    Preferences::shared().setPaletteLocations({location});
    // Both files bear the bare name plus a suffix, so a place that shows a file's base name shows
    // exactly mixedName.
    const QString savedPath = watched.filePath(mixedName + QStringLiteral(".gpl"));
    const QString picturePath = watched.filePath(mixedName + QStringLiteral(".png"));
    {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        ASSERT_TRUE(picture.save(picturePath, "PNG"));
    }
    auto& dialogs = WorkspaceDialogs::shared();
    // A copy, while `dialogs` is a reference to the shared object: the answers set below replace
    // the program's own until putBack copies these back.
    const WorkspaceDialogs before = dialogs;
    dialogs.chooseSaveFile = [&](const WorkspaceDialogs::SavePanel&) {
        return std::optional(WorkspaceDialogs::SaveChoice{savedPath, ExportFormat::gpl});
    };
    dialogs.choosePicture = [&](const WorkspaceDialogs::OpenPanel&) { return std::optional(picturePath); };
    // Any alert is answered at once with 0, so no question waits for a user during the run.
    dialogs.alert = [](const WorkspaceDialogs::Alert&) { return 0; };
    // Runs also when an ASSERT_ leaves the test early. Declared after `watched` and the two paths,
    // it is destroyed before them: the answers that refer to the paths are gone before the strings
    // are, and the folder is no longer a palette location when it is deleted.
    const auto putBack = qScopeGuard([&] {
        WorkspaceDialogs::shared() = before;
        ContrastBoard::shared().setMode(ContrastBoard::Mode::pair);
        Preferences::shared().setLibraryTiles(false);
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().setAvailablePalettes({});
    });
    // Null until the "Library rows" place sets it; the Peek and tiles places read it and so must
    // come after.
    QWidget* library = nullptr;

    // `drawn` runs when the loop reaches the place, not when the list is built. `what` names the
    // place in failures and also chooses a check: a name ending in "menu" gets the kana
    // comparison.
    struct Place {
        const char* what;
        std::function<QList<NameTextItem>()> drawn;
    };
    // The order matters. The rename field is drawn first, while it is open; the Contrast window is
    // opened before its matrix and ladder; the tiles are on before a card is torn off them; the
    // picture is added before its panel can be enlarged.
    const std::vector<Place> places{
        {"rename field", [&] { return nameItemsDrawn(*field); }},
        {"palette rows",
         [&] {
             RealInput::keys(window, Qt::Key_Return);
             settle();
             // Read from the state, not the field: the edit has to be stored for the later places
             // to show it.
             EXPECT_EQ(state->swatchName(0), mixedName);
             return nameItemsDrawn(*window);
         }},
        {"inspector",
         [&] {
             state->setSelectedSwatch(0);
             settle();
             return nameItemsDrawn(*window);
         }},
        {"tiles and selection bar",
         [&] {
             state->setPaletteDisplay(AppState::PaletteDisplay::tiles);
             settle();
             return nameItemsDrawn(*window);
         }},
        {"Contrast",
         [&] {
             (void)ContrastBoard::shared().send(named);
             Preferences::shared().openContrastWindow();
             QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
             EXPECT_NE(contrast, nullptr);
             // An ASSERT_ returns without a value and will not compile in a function that returns
             // a list. Here and in the places below, EXPECT_ records the failure and a plain check
             // leaves.
             if (!contrast)
                 return QList<NameTextItem>();
             activate(contrast);
             settle();
             return nameItemsDrawn(*contrast);
         }},
        {"Contrast matrix",
         [&] {
             // A second colour to pair it with.
             (void)ContrastBoard::shared().send(TvColor(0.95, 0.93, 0.88, 1));
             QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
             activate(contrast);
             command(QStringLiteral("contrast.matrix"))->trigger();
             settle();
             // Checked on the board itself, since the name could still be drawn in the old mode if
             // the command did nothing.
             EXPECT_EQ(ContrastBoard::shared().mode(), ContrastBoard::Mode::matrix);
             return drawnIn(contrast);
         }},
        {"Contrast ladder",
         [&] {
             QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
             activate(contrast);
             command(QStringLiteral("contrast.ladder"))->trigger();
             settle();
             EXPECT_EQ(ContrastBoard::shared().mode(), ContrastBoard::Mode::ladder);
             return drawnIn(contrast);
         }},
        {"colour card",
         [&] {
             // Torn off from the selection bar of the tiles.
             activate(window);
             BarPill* tearOff = nullptr;
             for (SelectionBar* bar : visibleIn<SelectionBar>(window))
                 for (BarPill* pill : bar->findChildren<BarPill*>())
                     if (pill->accessibleName() == QStringLiteral("Tear this colour off into its own window"))
                         tearOff = pill;
             EXPECT_NE(tearOff, nullptr);
             if (!tearOff)
                 return QList<NameTextItem>();
             RealInput::click(tearOff, QPointF(tearOff->width() / 2.0, tearOff->height() / 2.0));
             EXPECT_TRUE(QTest::qWaitFor([] { return !WindowRegistry::shared().windows(Scenes::card).isEmpty(); }, 3000));
             // value(0) gives null when no card came up in the three seconds, and drawnIn takes
             // null.
             return drawnIn(WindowRegistry::shared().windows(Scenes::card).value(0));
         }},
        {"Library rows",
         [&] {
             // Saved as a file named with the name into the watched folder.
             activate(window);
             // The shortcut ends in chooseSaveFile, which answers with savedPath; the file's
             // appearance on disk shows that the save is done.
             press(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
             EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(savedPath).isFile(); }, 3000));
             activate(window);
             press(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
             library = WindowRegistry::shared().find(Scenes::library);
             EXPECT_NE(library, nullptr);
             if (!library)
                 return QList<NameTextItem>();
             if (auto* view = library->findChild<LibraryView*>())
                 view->rescan();
             // The new file may be listed some time after the rescan is asked for, so this waits
             // for an entry with the name, for up to five seconds.
             EXPECT_TRUE(QTest::qWaitFor([&] {
                 const auto listed = Preferences::shared().availablePalettes();
                 return std::any_of(listed.begin(), listed.end(), [](const auto& e) { return e.name == mixedName; });
             }, 5000));
             settle();
             return drawnIn(library);
         }},
        {"Library Peek",
         [&] {
             auto* view = library ? library->findChild<LibraryView*>() : nullptr;
             if (!view)
                 return QList<NameTextItem>();
             LibraryList* list = view->list();
             QRect row;
             // Only rows are asked for their entry; the kind is tested first.
             for (const LibraryList::Item& item : list->items())
                 if (item.kind == LibraryList::Item::Kind::row && list->entryOf(item).name == mixedName)
                     row = item.rect.toRect().translated(0, -list->verticalScrollBar()->value());
             EXPECT_FALSE(row.isEmpty());
             RealInput::click(list->viewport(), QPointF(row.center()));
             EXPECT_TRUE(QTest::qWaitFor([list] { return list->peek()->isVisible(); }, 2000));
             return drawnIn(library);
         }},
        {"Library tiles",
         [&] {
             activate(library);
             command(QStringLiteral("view.tiles"))->trigger();
             settle();
             EXPECT_TRUE(Preferences::shared().libraryTiles());
             return drawnIn(library);
         }},
        {"Settings location row",
         [&] {
             activate(window);
             press(window, Qt::Key_Comma, Qt::ControlModifier);
             QWidget* settings = WindowRegistry::shared().find(Scenes::settings);
             EXPECT_NE(settings, nullptr);
             auto* view = settings ? settings->findChild<SettingsView*>() : nullptr;
             if (!view)
                 return QList<NameTextItem>();
             QWidget* tab = view->tabButton(SettingsTab::library);
             RealInput::click(tab, QPointF(tab->width() / 2.0, tab->height() / 2.0));
             settle();
             EXPECT_EQ(view->shownTab(), SettingsTab::library);
             return drawnIn(settings);
         }},
        {"Load Palette menu",
         [&] {
             activate(window);
             QMenu* palette = openFromBar(window, QStringLiteral("Palette"));
             EXPECT_NE(palette, nullptr);
             QAction* load = nullptr;
             // With no palette menu the loop runs over an empty list, `load` stays null and the
             // place ends before `palette` is used. A menu text may hold a shortcut after a tab,
             // so only the part before it is compared.
             for (QAction* item : palette ? palette->actions() : QList<QAction*>())
                 if (item->text().section(u'\t', 0, 0) == QStringLiteral("Load Palette"))
                     load = item;
             EXPECT_NE(load, nullptr);
             if (!load)
                 return QList<NameTextItem>();
             QTest::mouseClick(palette, Qt::LeftButton, {}, palette->actionGeometry(load).center());
             EXPECT_TRUE(QTest::qWaitFor([load] { return load->menu()->isVisible(); }, 2000));
             const QList<NameTextItem> drawn = nameItemsDrawn(*load->menu());
             // Drawn while open, then closed from the inside out: an open popup would take the
             // clicks and keys meant for the next place.
             load->menu()->close();
             palette->close();
             settle();
             return drawn;
         }},
        {"picture panel caption",
         [&] {
             // A picture named with the name, chosen from the menu and added to the palette.
             activate(window);
             command(QStringLiteral("palette.picture"))->trigger();
             EXPECT_TRUE(QTest::qWaitFor([&] { return state->imageSource().has_value(); }, 5000));
             settle();
             ImageSourceView* panel = visibleIn<ImageSourceView>(window).value(0);
             EXPECT_NE(panel, nullptr);
             return drawnIn(window);
         }},
        {"picture window header",
         [&] {
             // Looked up anew, and found only if the place before has put the picture in the
             // palette.
             ImageSourceView* panel = visibleIn<ImageSourceView>(window).value(0);
             if (!panel)
                 return QList<NameTextItem>();
             RealInput::click(panel->enlarge(), QPointF(panel->enlarge()->width() / 2.0, panel->enlarge()->height() / 2.0));
             PictureWindow* picture = shownPictureWindow();
             EXPECT_NE(picture, nullptr);
             return drawnIn(picture ? picture->window() : nullptr);
         }},
        {"Window menu",
         [&] {
             activate(window);
             QMenu* menu = openFromBar(window, QStringLiteral("Window"));
             EXPECT_NE(menu, nullptr);
             if (!menu)
                 return QList<NameTextItem>();
             const QList<NameTextItem> drawn = nameItemsDrawn(*menu);
             menu->close();
             settle();
             return drawn;
         }},
    };

    // For each design, the faces each character takes where the place's own face lacks it.
    std::map<std::pair<Typeface::Design, char32_t>, std::set<QString>> facesOf;
    const QString moon = QStringLiteral("\U0001F319");
    for (const Place& place : places) {
        const QList<QList<NameTextItem>> lines = nameLinesIn(place.drawn());
        // Recorded without stopping, so one place that lacks the name does not hide the results of
        // the rest.
        EXPECT_FALSE(lines.isEmpty()) << place.what << ": the name is not shown";
        for (const QList<NameTextItem>& line : lines) {
            // The place's own face draws the Latin.
            const NameTextItem* latin = nullptr;
            // nameLinesIn searched the joined text, so the piece can still be split between two
            // items; then none is found and the test stops, as the checks below all measure
            // against this item.
            for (const NameTextItem& item : line)
                if (item.text.contains(QStringLiteral("mega"), Qt::CaseInsensitive))
                    latin = &item;
            ASSERT_NE(latin, nullptr) << place.what;
            const QRawFont own = ownFaceOf(latin->font);
            const Typeface::Design design = Typeface::designOf(latin->font);
            // The height of a flat-topped Latin capital in the place's own font, the measure for
            // capitals and kana from other faces.
            const double capTop = inkTop(latin->font, U'H');
            const std::string where = std::string(place.what) + " (" + own.familyName().toStdString() + ")";
            for (const NameTextItem& item : line) {
                const QRawFont face = ownFaceOf(item.font);
                // Whole code points, not UTF-16 units: the moon is the pair D83C DF19 in the
                // string and must be looked up as the single U+1F319.
                for (const char32_t c : item.text.toUcs4()) {
                    EXPECT_TRUE(nameDrawsNothing(c) || face.supportsCharacter(c))
                        << where << ": U+" << std::hex << unsigned(c) << " drawn missing in "
                        << face.familyName().toStdString();
                    // What follows concerns only characters borrowed from another face. The hollow
                    // square U+25A1 is not in the typed name; it must have a glyph like the
                    // others, but is left out of the one-face rule.
                    if (nameDrawsNothing(c) || own.supportsCharacter(c) || c == U'\u25A1')
                        continue;
                    // A set, so a character met in ten places of one design leaves one family if
                    // they agree and more if any differs.
                    facesOf[{design, c}].insert(face.familyName());
                    // Of the typed name, the capitals that can get here are Ω and Н, and in a
                    // heading set in capitals the other Cyrillic letters too. Each may stand up to
                    // one unit above or below the Latin H.
                    if (QChar::isUpper(c)) {
                        EXPECT_NEAR(inkTop(item.font, c), capTop, 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << " in " << face.familyName().toStdString();
                    }
                }
            }
            // Asked only where an installed face holds the moon, since the font sets the test runs
            // under may have none.
            if (someFaceInSetHolds(U'\U0001F319'))
                expectPlainSpaceAfter(line, moon, *latin, where);
            // A menu sets the kana beside its letters as a label of its size does.
            if (QString::fromLatin1(place.what).endsWith(QStringLiteral("menu"))) {
                QFont label = Typeface::sans(12, QFont::Normal);
                // Taken through QFontInfo because a font sized in pixels reports -1 as its own
                // point size.
                label.setPointSizeF(QFontInfo(latin->font).pointSizeF());
                const Typeset set(label, mixedName);
                // Searched for in the Typeset's own text, which its runs index. In mixedName the
                // kana is at 18: a run from 18 of length 1 holds it, while one from 15 of length 2
                // ends before it. A result of -1 skips the check.
                const int at = int(set.text().indexOf(u'\u306E'));
                for (const NameTextItem& item : line) {
                    if (!item.text.contains(u'\u306E') || at < 0)
                        continue;
                    for (const Typeset::Run& run : set.runs()) {
                        if (at < run.start || at >= run.start + run.length)
                            continue;
                        const double labelShare = inkTop(run.font, U'\u306E') / inkTop(label, U'H');
                        // Shares of the capital height are compared, so the two fonts need not be
                        // exactly the same size. The tolerance is half a unit of ink: with
                        // capitals 10 high and a label share of 1.1, the menu's kana may reach
                        // from 10.5 to 11.5.
                        EXPECT_NEAR(inkTop(item.font, U'\u306E') / capTop, labelShare, 0.5 / capTop)
                            << where << ": kana beside its capitals, in a label " << labelShare;
                    }
                }
            }
        }
    }
    // Judged after the last place, since two places that disagree may be far apart in the list. An
    // entry exists only once a family was inserted, so a failure means two or more faces, and the
    // message lists them.
    for (const auto& [key, families] : facesOf) {
        EXPECT_EQ(families.size(), 1u) << "U+" << std::hex << unsigned(key.second) << " in design " << int(key.first)
                                       << ": " << QStringList(families.begin(), families.end()).join(u", ").toStdString();
    }
}
