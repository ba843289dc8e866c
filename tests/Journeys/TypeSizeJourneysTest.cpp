// A type size chosen in Settings reaches every open window at once: each
// window then shows what the same window opened fresh at that size shows.
#include "JourneyFixture.h"
#include "EveryWindow.h"

#include "Model/Appearance.h"
#include "Model/TypeSize.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Workspace/Palette/PaddedTiles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <iostream>
#include <map>
#include <string>

namespace {

using EveryWindow::Kind;
using EveryWindow::Look;

QString join(const QStringList& lines)
{
    return lines.join(QStringLiteral("\n    "));
}

} // namespace

class TypeSizeJourney : public Journey {
protected:
    void TearDown() override
    {
        windows = {};
        Preferences::shared().setTypeSize(TypeSize::regular);
        Preferences::shared().setAppearance(Appearance::system);
        Journey::TearDown();
    }

    // What every window shows, each view of Contrast and each pane of Settings
    // in turn, the window size with it; Contrast and Settings end as they began.
    QMap<QString, Look> looks()
    {
        QMap<QString, Look> out;
        for (auto it = windows.byKind.cbegin(); it != windows.byKind.cend(); ++it) {
            const Kind kind = it.key();
            QWidget* window = it.value();
            if (!window)
                continue;
            const QString name = QString::fromLatin1(EveryWindow::nameOf(kind));
            if (kind == Kind::contrast) {
                const std::pair<ContrastBoard::Mode, const char*> modes[] = {
                    {ContrastBoard::Mode::matrix, "matrix"},
                    {ContrastBoard::Mode::ladder, "ladder"},
                    {ContrastBoard::Mode::pair, "pair"}};
                for (const auto& [mode, label] : modes) {
                    EveryWindow::showContrast(mode);
                    if (mode == ContrastBoard::Mode::pair) {
                        auto* grades = window->findChild<ContrastGrades*>();
                        EXPECT_TRUE(grades && grades->isVisible()) << "the pair view shows its reading";
                    }
                    out.insert(name + u'/' + QLatin1String(label), EveryWindow::lookOf(window));
                }
            } else if (kind == Kind::settings) {
                for (const auto& [tab, label] : EnumCases<SettingsTab>::cases) {
                    EveryWindow::showSettings(tab);
                    // The pane is measured once laid out; the window then takes its height.
                    auto* view = window->findChild<SettingsView*>();
                    if (view)
                        (void)QTest::qWaitFor([view, tab = tab] { return view->heights().contains(tab); }, 2000);
                    // The window eases to the pane's height: measured once there.
                    waitUntilStill(window);
                    out.insert(name + u'/' + QString::fromLatin1(label.data(), qsizetype(label.size())),
                               EveryWindow::lookOf(window));
                }
                EveryWindow::showSettings(SettingsTab::general);
            } else {
                out.insert(name, EveryWindow::lookOf(window));
            }
        }
        return out;
    }

    // The ink of every text item of every window, with the ground under it.
    QMap<QString, QStringList> inks()
    {
        waitUntilAllStill();
        QMap<QString, QStringList> out;
        for (auto it = windows.byKind.cbegin(); it != windows.byKind.cend(); ++it)
            if (QWidget* window = it.value())
                out.insert(QString::fromLatin1(EveryWindow::nameOf(it.key())), EveryWindow::inksOf(window));
        return out;
    }

    void setAppearance(Appearance theme)
    {
        Preferences::shared().setAppearance(theme);
        QTest::qWait(50);
        settle(10);
    }

    // Every kind of window the program declares is among those open, and
    // every window on screen is one of them.
    void expectEveryKindOpen()
    {
        EXPECT_EQ(EveryWindow::scenesNotOpened(windows), QStringList()) << "kinds of window the sweep did not open";
        EXPECT_EQ(EveryWindow::windowsNotSwept(windows), QStringList()) << "windows the sweep does not look at";
        const auto* card = windows.window(Kind::card);
        EXPECT_TRUE(card && card->isVisible()) << "a torn-off card";
        auto* bench = windows.window(Kind::bench);
        EXPECT_TRUE(bench && Bench::shared().benchActive()) << "the Bench with an editor open";
        auto* workspace = qobject_cast<ShellWindow*>(windows.window(Kind::paletteWorkspace));
        EXPECT_TRUE(workspace && workspace->noticeStrip() && workspace->noticeStrip()->isVisible() &&
                    workspace->noticeStrip()->actionButton() && workspace->noticeStrip()->actionButton()->isVisible())
            << "a notice with its action";
    }

    // Runs `during` while the quit question is asked over the windows.
    void whileAsked(const std::function<void()>& during)
    {
        const bool asked = EveryWindow::whileAsked(*app, windows, [&] {
            EXPECT_EQ(EveryWindow::windowsNotSwept(windows), QStringList())
                << "windows the sweep does not look at, the question asked";
            during();
        });
        EXPECT_TRUE(asked) << "the quit question was not asked";
    }

    static void expectSameInks(const QMap<QString, QStringList>& live, const QMap<QString, QStringList>& fresh,
                               const char* when)
    {
        EXPECT_EQ(live.keys(), fresh.keys()) << when;
        for (auto it = fresh.begin(); it != fresh.end(); ++it) {
            const QStringList now = live.value(it.key());
            QStringList onlyLive = now;
            QStringList onlyFresh;
            for (const QString& item : *it)
                if (!onlyLive.removeOne(item))
                    onlyFresh.append(item);
            EXPECT_EQ(now, *it) << when << ": " << it.key().toStdString() << "\n  shown live, not fresh:\n    "
                                << join(onlyLive).toStdString() << "\n  shown fresh, not live:\n    "
                                << join(onlyFresh).toStdString();
        }
    }

    // Waits until `window` keeps its size for a while (an eased resize has ended).
    void waitUntilStill(QWidget* window)
    {
        QSize last;
        for (int i = 0; i < 40 && window->size() != last; ++i) {
            last = window->size();
            QTest::qWait(100);
            settle(4);
        }
    }

    void setTypeSize(TypeSize size)
    {
        Preferences::shared().setTypeSize(size);
        QTest::qWait(50);
        settle(10);
        waitUntilAllStill();
    }

    // Windows that ease to a new size are measured once there.
    void waitUntilAllStill()
    {
        for (const QPointer<QWidget>& window : std::as_const(windows.byKind))
            if (window)
                waitUntilStill(window);
    }

    // The windows opened again from nothing, in a new launch at `size`.
    QMap<QString, Look> freshLooksAt(TypeSize size)
    {
        windows = {};
        stop();
        Preferences::shared().setTypeSize(size);
        forgetLastSession();
        start();
        EveryWindow::Options options;
        options.notice = true;
        windows = EveryWindow::open(*app, options);
        settle(10);
        waitUntilAllStill();
        expectEveryKindOpen();
        QMap<QString, Look> out;
        whileAsked([&] { out = looks(); });
        return out;
    }

    static void expectSame(const QMap<QString, Look>& live, const QMap<QString, Look>& fresh, const char* when)
    {
        EXPECT_EQ(live.keys(), fresh.keys()) << when;
        for (auto it = fresh.begin(); it != fresh.end(); ++it) {
            const Look now = live.value(it.key());
            EXPECT_EQ(now.size, it->size) << when << ": " << it.key().toStdString() << " window size";
            EXPECT_EQ(now.items, it->items)
                << when << ": " << it.key().toStdString() << "\n  shown live, not fresh:\n    "
                << join(EveryWindow::missingFrom(now, *it)).toStdString()
                << "\n  shown fresh, not live:\n    " << join(EveryWindow::missingFrom(*it, now)).toStdString();
        }
    }

    // The sizes of the Bench editor's slider letters and values, row by row.
    QList<double> benchEditorTextSizes() const
    {
        QList<double> out;
        QWidget* bench = windows.window(Kind::bench);
        if (!bench)
            return out;
        for (auto* row : bench->findChildren<BenchSliderRow*>()) {
            if (!row->isVisibleTo(bench))
                continue;
            for (auto* line : row->findChildren<TextLine*>())
                out.append(Typeface::layoutSize(line->textFont()));
            if (row->field())
                out.append(Typeface::layoutSize(row->field()->font()));
        }
        return out;
    }

    EveryWindow::Windows windows;
};

TEST_F(TypeSizeJourney, EveryOpenWindowTakesANewTypeSizeAsIfOpenedAtIt)
{
    for (Appearance theme : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        const QMap<QString, Look> freshDefault = freshLooksAt(TypeSize::regular);
        ASSERT_EQ(windows.byKind.size(), qsizetype(EveryWindow::allKinds().size()))
            << "a window of some kind did not open";

        const QList<double> editorAtDefault = benchEditorTextSizes();
        ASSERT_FALSE(editorAtDefault.isEmpty()) << "the Bench shows no editor";
        QMap<QString, Look> liveLargest;
        QMap<QString, Look> liveDefault;
        // The question stays asked through both changes.
        whileAsked([&] {
            setTypeSize(TypeSize::largest);
            const QList<double> editorAtLargest = benchEditorTextSizes();
            EXPECT_EQ(editorAtLargest.size(), editorAtDefault.size());
            for (qsizetype i = 0; i < std::min(editorAtDefault.size(), editorAtLargest.size()); ++i)
                EXPECT_NEAR(editorAtLargest[i], editorAtDefault[i] * 1.3, 0.05)
                    << "the Bench editor's letters and values grow with the type (item " << i << ")";
            liveLargest = looks();
            setTypeSize(TypeSize::regular);
            liveDefault = looks();
        });
        expectSame(liveDefault, freshDefault, "back at Default");

        const QMap<QString, Look> freshLargest = freshLooksAt(TypeSize::largest);
        expectSame(liveLargest, freshLargest, "at Largest");
        if (HasFailure())
            break;
    }
}

// A change of theme, chosen in Settings or made on the desktop while the
// theme follows it, reaches every open window at once: each text is drawn in
// the ink, on the ground, a window opened fresh in that theme shows.
TEST_F(TypeSizeJourney, EveryOpenWindowTakesANewThemeAsIfOpenedInIt)
{
    // Each window is looked at with the question asked over them all.
    setAppearance(Appearance::light);
    const QMap<QString, Look> lightLooks = freshLooksAt(TypeSize::regular);
    QMap<QString, QStringList> freshLight;
    QMap<QString, QStringList> liveDark;
    QMap<QString, Look> liveDarkLooks;
    whileAsked([&] {
        freshLight = inks();
        setAppearance(Appearance::dark);
        liveDark = inks();
        liveDarkLooks = looks();
        setAppearance(Appearance::light);
        expectSameInks(inks(), freshLight, "light, dark, light again");
    });

    setAppearance(Appearance::dark);
    const QMap<QString, Look> darkLooks = freshLooksAt(TypeSize::regular);
    whileAsked([&] {
        const QMap<QString, QStringList> freshDark = inks();
        expectSameInks(liveDark, freshDark, "light to dark");
        expectSame(liveDarkLooks, darkLooks, "light to dark");
        EXPECT_NE(freshDark, freshLight) << "the sweep sees no difference between the themes";
        setAppearance(Appearance::light);
        expectSameInks(inks(), freshLight, "dark to light");
        expectSame(looks(), lightLooks, "dark to light");

        // The desktop's own choice, while the theme follows it.
        hints.setValues({.prefersDark = true, .reduceMotion = true});
        setAppearance(Appearance::system);
        expectSameInks(inks(), freshDark, "the desktop's dark, followed");
        hints.setValues({.prefersDark = false, .reduceMotion = true});
        settle(10);
        expectSameInks(inks(), freshLight, "the desktop turned light");
        hints.setValues({.prefersDark = true, .reduceMotion = true});
        settle(10);
        expectSameInks(inks(), freshDark, "the desktop turned dark");
        hints.setValues({.reduceMotion = true});
        setAppearance(Appearance::light);
    });
}

// A workspace window in each state a user brings one to: a swatch's detail
// open, its editor too, a tile selected, a band's editor open, a vision mode
// on, a switch between the list and the tiles, a palette emptied by an undo.
// Each keeps the size and fit a window opened fresh in that state has: after
// Default -> Largest -> Default it is what it was, at Largest what a window
// opened at Largest is, and where the state is reached by a change of view or
// an undo, what a window opened in the state reached is.
class WorkspaceStateJourney : public Journey {
protected:
    void TearDown() override
    {
        Preferences::shared().setTypeSize(TypeSize::regular);
        Journey::TearDown();
    }

    struct Case {
        const char* name;
        std::function<void(AppState&)> prepare;
        // What the user does in the shown window; none for a window opened so.
        std::function<void(ShellWindow*, AppState&)> act;
        // The case a fresh window opens in that looks as this one ends.
        const char* sameAs = nullptr;
        // The list scrolls: where it stands is the user's, the size is compared.
        bool scrolled = false;
        // Empty: each window draws its own quotation, so it is held to the
        // size its own content asks for rather than to another window's.
        bool quoted = false;
    };

    static std::vector<TvColor> colours(int count)
    {
        std::vector<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.push_back(EveryWindow::spreadColour(i, count));
        return out;
    }

    static std::function<void(AppState&)> palette(int count, AppState::PaletteDisplay display)
    {
        return [count, display](AppState& s) {
            s.setCustomPalette(colours(count));
            s.resetPaletteSwatchIDs();
            s.setMode(HarmonyMode::paletteBuilder);
            s.setPaletteDisplay(display);
            for (int i = 0; i < std::min(count, 5); ++i)
                s.renameSwatch(i, EveryWindow::swatchName(i));
        };
    }

    // Lets a row grow open, an ease end and a notice go.
    void waitUntilStill(QWidget* window)
    {
        QTest::qWait(100);
        QSize last;
        for (int i = 0; i < 40 && window->size() != last; ++i) {
            last = window->size();
            QTest::qWait(100);
            settle(4);
        }
        Toasts::shared().dismiss();
        settle();
    }

    static void command(QWidget* window, const char* name)
    {
        activate(window);
        QAction* item = Journey::command(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        settle();
    }

    std::vector<Case> cases()
    {
        using Display = AppState::PaletteDisplay;
        const auto list = palette(8, Display::columns);
        const auto tiles = palette(8, Display::tiles);
        return {
            {"list", list, {}},
            {"tiles", tiles, {}},
            {"empty", {}, {}, nullptr, false, true},
            {"list with a swatch's detail open", list, [](ShellWindow*, AppState& s) { s.setSelectedSwatch(2); },
             nullptr, true},
            {"list with a swatch's editor open", list,
             [](ShellWindow*, AppState& s) {
                 s.setSelectedSwatch(2);
                 s.setEditingBands({2});
             },
             nullptr, true},
            {"tiles with a tile selected", tiles,
             [](ShellWindow* window, AppState&) {
                 auto* padded = window->findChild<PaddedTiles*>();
                 ASSERT_TRUE(padded);
                 RealInput::click(padded, padded->tileRect(3).center());
             }},
            {"harmony with a band's editor open",
             [](AppState& s) {
                 s.setMode(HarmonyMode::ramp);
                 s.setFirst(TvColor(0.85, 0.3, 0.2));
                 s.setLast(TvColor(0.15, 0.25, 0.7));
             },
             [](ShellWindow*, AppState& s) {
                 const qint64 seed = *s.seedIndices().begin();
                 s.setExpandedBands({seed});
                 s.setEditingBands({seed});
             }},
            {"list with a vision mode on", list,
             [](ShellWindow* window, AppState&) { command(window, "view.vision.protanopia"); }},
            {"list switched to tiles", list, [](ShellWindow* window, AppState&) { command(window, "view.tiles"); },
             "tiles"},
            {"tiles switched to the list", tiles,
             [](ShellWindow* window, AppState&) { command(window, "view.list"); }, "list"},
            {"emptied by an undo", {},
             [](ShellWindow* window, AppState& s) {
                 s.addAllToPalette(colours(8), {});
                 QTest::qWait(100);
                 settle();
                 RealInput::keys(window, Qt::Key_Z, 1, Qt::ControlModifier);
                 ASSERT_TRUE(s.customPalette().empty());
             },
             nullptr, false, true},
            {"filled in a new window", {}, [](ShellWindow*, AppState& s) { s.addAllToPalette(colours(7), {}); }},
            {"filled again after an undo emptied it", {},
             [](ShellWindow* window, AppState& s) {
                 s.addAllToPalette(colours(7), {});
                 QTest::qWait(100);
                 settle();
                 RealInput::keys(window, Qt::Key_Z, 1, Qt::ControlModifier);
                 QTest::qWait(100);
                 settle();
                 s.addAllToPalette(colours(7), {});
             },
             "filled in a new window"},
        };
    }

    // Each case's window, opened at the type size set now and brought to its state.
    std::map<std::string, std::pair<ShellWindow*, AppState*>> openAll(const std::vector<Case>& all)
    {
        std::map<std::string, std::pair<ShellWindow*, AppState*>> out;
        for (const Case& c : all) {
            Opened opened = openWorkspace(c.prepare);
            waitUntilStill(opened.window);
            if (c.act)
                c.act(opened.window, *opened.state);
            waitUntilStill(opened.window);
            out[c.name] = {opened.window, opened.state};
        }
        return out;
    }

    std::map<std::string, Look> looksOf(const std::map<std::string, std::pair<ShellWindow*, AppState*>>& windows)
    {
        std::map<std::string, Look> out;
        for (const auto& [name, window] : windows)
            out[name] = EveryWindow::lookOf(window.first);
        return out;
    }

    void setTypeSize(TypeSize size, const std::map<std::string, std::pair<ShellWindow*, AppState*>>& windows)
    {
        Preferences::shared().setTypeSize(size);
        QTest::qWait(50);
        settle(10);
        for (const auto& [name, window] : windows)
            waitUntilStill(window.first);
    }

    void closeAll()
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            state->setPaletteIsDirty(false);
        for (QWidget* window : workspaceWindows())
            window->close();
        settle(10);
    }

    // Two windows of one palette each: their untitled names and the format
    // beside them differ, and say nothing of the fit.
    static Look withoutTitle(Look look)
    {
        look.items.removeIf([](const QString& item) {
            return item.contains(QLatin1String("\"Untitled Palette")) ||
                   item.startsWith(QLatin1String("TextLine \"FORMAT\"")) ||
                   item.startsWith(QLatin1String("TextLine \"CSS HEX\""));
        });
        return look;
    }

    // An empty window is as tall as its quotation and chrome ask.
    static void expectFitsItsContent(const std::map<std::string, std::pair<ShellWindow*, AppState*>>& windows,
                                     const std::vector<Case>& all, const char* when)
    {
        for (const Case& c : all) {
            if (!c.quoted)
                continue;
            const AppState& s = *windows.at(c.name).second;
            EXPECT_EQ(s.windowSize(), s.openingSize()) << c.name << ", " << when;
        }
    }

    static void expectSame(const Look& live, const Look& fresh, const std::string& what, bool scrolled = false)
    {
        EXPECT_EQ(live.size, fresh.size) << what << ": window size";
        if (scrolled)
            return;
        EXPECT_EQ(live.items, fresh.items)
            << what << "\n  shown live, not fresh:\n    " << join(EveryWindow::missingFrom(live, fresh)).toStdString()
            << "\n  shown fresh, not live:\n    " << join(EveryWindow::missingFrom(fresh, live)).toStdString();
    }
};

TEST_F(WorkspaceStateJourney, EachStateKeepsTheSizeAndFitAFreshWindowInItHas)
{
    const std::vector<Case> all = cases();
    auto windows = openAll(all);
    const auto freshDefault = looksOf(windows);
    expectFitsItsContent(windows, all, "at Default");
    for (const Case& c : all)
        if (c.sameAs)
            expectSame(withoutTitle(freshDefault.at(c.name)), withoutTitle(freshDefault.at(c.sameAs)),
                       std::string(c.name) + " against a window opened as " + c.sameAs);

    // The footer under the tiles keeps room for the bar of any swatch: a
    // selection does not change the window's size.
    EXPECT_EQ(freshDefault.at("tiles with a tile selected").size, freshDefault.at("tiles").size);

    setTypeSize(TypeSize::largest, windows);
    const auto liveLargest = looksOf(windows);
    expectFitsItsContent(windows, all, "live at Largest");
    setTypeSize(TypeSize::regular, windows);
    const auto liveDefault = looksOf(windows);
    for (const Case& c : all)
        expectSame(liveDefault.at(c.name), freshDefault.at(c.name), std::string(c.name) + ", back at Default",
                   c.scrolled);

    closeAll();
    Preferences::shared().setTypeSize(TypeSize::largest);
    settle();
    windows = openAll(all);
    const auto freshLargest = looksOf(windows);
    expectFitsItsContent(windows, all, "at Largest");
    EXPECT_EQ(freshLargest.at("tiles with a tile selected").size, freshLargest.at("tiles").size) << "at Largest";
    for (const Case& c : all) {
        if (!c.quoted)
            expectSame(withoutTitle(liveLargest.at(c.name)), withoutTitle(freshLargest.at(c.name)),
                       std::string(c.name) + ", at Largest", c.scrolled);
        if (c.sameAs)
            expectSame(withoutTitle(freshLargest.at(c.name)), withoutTitle(freshLargest.at(c.sameAs)),
                       std::string(c.name) + " against a window opened as " + c.sameAs + ", at Largest");
    }
}

// Another window's choice of Tiles shows a window with no choice of its own
// in Tiles too: it takes the size and fit of a window opened in Tiles, its
// footer panel whole.
TEST_F(WorkspaceStateJourney, AWindowFlippedToTilesByAnotherWindowsChoiceIsAsOneOpenedInTiles)
{
    using Display = AppState::PaletteDisplay;
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(size == TypeSize::regular ? "at Default" : "at Largest");
        Preferences::shared().setTypeSize(size);
        settle();
        Opened chooser = openWorkspace(palette(8, Display::columns));
        waitUntilStill(chooser.window);
        const auto forty = palette(40, Display::tiles);
        Opened flipped = openWorkspace([&forty](AppState& s) {
            forty(s);
            // No choice of its own: it follows the last one made anywhere.
            Preferences::shared().setPaletteViews({});
        });
        waitUntilStill(flipped.window);
        command(chooser.window, "view.list");
        waitUntilStill(flipped.window);
        ASSERT_EQ(flipped.state->paletteDisplay(), Display::columns);

        command(chooser.window, "view.tiles");
        waitUntilStill(flipped.window);
        ASSERT_EQ(flipped.state->paletteDisplay(), Display::tiles);
        Opened fresh = openWorkspace(forty);
        waitUntilStill(fresh.window);
        expectSame(withoutTitle(EveryWindow::lookOf(flipped.window)), withoutTitle(EveryWindow::lookOf(fresh.window)),
                   "flipped to Tiles against a window opened in Tiles");
        closeAll();
    }
}

// The question that can lose work is asked at the chosen type size: Ctrl+W on
// a palette with unsaved changes asks "Save changes to this palette?" larger
// at Largest than at Default, and a change of type size while it is open
// gives what it shows asked at that size.
TEST_F(TypeSizeJourney, TheSaveQuestionIsAskedAtTheChosenTypeSize)
{
    struct Asked {
        QSize size;
        double textSize = 0;
        bool operator==(const Asked&) const = default;
    };
    const auto lookOf = [](QMessageBox* box) {
        Asked asked{box->size(), 0};
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            asked.textSize = Typeface::layoutSize(label->font());
        return asked;
    };
    // Ctrl+W, as a user closes the window; `meanwhile` runs while the question is up. Cancel answers.
    const auto ask = [&](const std::function<void()>& meanwhile) {
        AppState& state = front();
        state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
        state.setPaletteIsDirty(true);
        QWidget* window = frontWindow();
        std::pair<Asked, Asked> seen;
        bool done = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            watch.stop();
            EXPECT_EQ(box->text(), QStringLiteral("Save changes to this palette?"));
            seen.first = lookOf(box);
            if (meanwhile) {
                meanwhile();
                settle();
            }
            seen.second = lookOf(box);
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Cancel"))
                    button->click();
            done = true;
        });
        watch.start();
        press(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)) << "the close asked nothing";
        EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window";
        state.setPaletteIsDirty(false);
        return seen;
    };

    const Asked atDefault = ask({}).first;
    setTypeSize(TypeSize::largest);
    const Asked atLargest = ask({}).first;
    EXPECT_NEAR(atLargest.textSize, atDefault.textSize * 1.3, 0.01);
    EXPECT_GE(atLargest.size.width(), atDefault.size.width());
    EXPECT_GT(atLargest.size.height(), atDefault.size.height());

    const auto [before, shrunk] = ask([] { Preferences::shared().setTypeSize(TypeSize::regular); });
    EXPECT_EQ(before, atLargest);
    EXPECT_EQ(shrunk, atDefault) << "the open question did not follow the type size";
}
