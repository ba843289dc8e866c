// Commands land where the user looks: with no workspace window open they
// still find a workspace and show it, a held key on the pair view keeps one
// colour, a colour already staged is not staged twice, files given at start
// each get a window, and the Library's search line, the backdrop field and
// the paste box take only what they can read.
#include "JourneyFixture.h"

#include "App/SystemWiring.h"
#include "Bench/Bench.h"
#include "Model/ColorFormat.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/KeyboardState.h"
#include "Platform/ScreenSampler.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Library/LibraryView.h"
#include "Views/Menus/PasteColoursDialog.h"
#include "Views/Settings/SettingsPanes.h"
#include "WindowSystemDrag.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Notices and pasted text further down spell this colour out as #C04040, so a new value here has
// to be carried over to them.
const TvColor brick = TvColor::fromHex(QStringLiteral("#C04040")).value();

// Gives an empty string when no notice is up, so a comparison with an expected message fails
// instead of reading through nothing.
QString lastNotice()
{
    const auto& current = Toasts::shared().current();
    return current ? current->message : QString();
}

class CommandTargetJourney : public Journey {
protected:
    // The pick in these tests waits until finish hands it a colour, so no real screen is read. The
    // shared sampler points at this member and has to be unset in TearDown before the fixture
    // goes.
    ManualScreenSampler sampler;

    void SetUp() override
    {
        Journey::SetUp();
        // The Bench is shared between tests, and columns left by an earlier one would upset the
        // counts below.
        Bench::shared().restoreColumnsAndWells({}, {});
        ScreenSampler::setShared(&sampler);
    }

    void TearDown() override
    {
        ScreenSampler::setShared(nullptr);
        Bench::shared().restoreColumnsAndWells({}, {});
        Preferences::shared().setSwatchBackdrop(SwatchBackdrop::checkerboard);
        Journey::TearDown();
    }

    // Opens the window of `scene` from the workspace window's menu and closes
    // every workspace window, so that only that window is open.
    QWidget* onlyOpen(const QString& scene, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        ShellWindow* main = frontWindow();
        EXPECT_NE(main, nullptr);
        if (!main)
            return nullptr;
        // The window is opened first, because the shortcut belongs to the workspace window's menu
        // and that window is about to be closed.
        press(main, key, modifiers);
        QWidget* window = WindowRegistry::shared().find(scene);
        EXPECT_NE(window, nullptr);
        for (QWidget* workspace : workspaceWindows())
            workspace->close();
        settle();
        // A closed window may go only once events have run, so this waits up to two seconds. The
        // workspaces behind the windows must be gone from the register as well, or a command could
        // still find one.
        EXPECT_TRUE(QTest::qWaitFor([] { return workspaceWindows().isEmpty(); }, 2000));
        EXPECT_TRUE(Workspaces::shared().registeredInOrder().empty());
        if (window)
            activate(window);
        return window;
    }

    // Counts only what the user can see: a workspace window that exists but is not shown is left
    // out, which is what the tests of commands without a window depend on.
    static QList<QWidget*> shownWorkspaceWindows()
    {
        QList<QWidget*> out;
        for (QWidget* window : workspaceWindows())
            if (window->isVisible())
                out.append(window);
        return out;
    }
};

// X11 hands a held key's repeats to Qt as release/press pairs, which Qt
// marks as repeats only when it finds the press already queued; the rest
// come as a plain release and press while the server still holds the key.
TEST_F(CommandTargetJourney, AHeldArrowOnThePairViewKeepsOneColourWhenReleased)
{
    ContrastBoard& board = ContrastBoard::shared();
    board.clear();
    // The board starts with two entries, the text colour and the ground. The counts further down
    // build on that: 2 while the key is held, 3 once the hold has been kept.
    board.setTextID(board.hold(TvColor::fromHex(QStringLiteral("#303030")).value()).id);
    board.setGroundID(board.hold(TvColor::fromHex(QStringLiteral("#E0E0E0")).value()).id);
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    press(main, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    activate(contrast);
    GradientSlider* slider = nullptr;
    // Both colours may have a lightness row. The ground #E0E0E0 is light and the text #303030
    // dark, so the bound of 0.8 picks the ground's slider.
    for (LightnessRow* row : contrast->findChildren<LightnessRow*>())
        if (row->isVisible() && row->slider()->value() > 0.8)
            slider = row->slider();
    ASSERT_NE(slider, nullptr) << "no lightness row for the ground";
    slider->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(slider->hasFocus());
    const double start = slider->value();

    bool held = true;
    // Answers in place of the real keyboard whether a key is still down. It refers to the local
    // variable held, so it must be taken out again before the test ends.
    KeyboardState::setProbe([&held](const QKeyEvent&) { return held; });
    QWindow* window = contrast->windowHandle();
    QTest::keyPress(window, Qt::Key_Left);
    settle();
    // Each round is a plain release and press, as the server sends them for a held key. With held
    // still true, none of the four releases may count as the end of the hold.
    for (int pair = 0; pair < 4; ++pair) {
        QTest::keyRelease(window, Qt::Key_Left);
        QTest::keyPress(window, Qt::Key_Left);
        QTest::qWait(40);
        settle();
    }
    EXPECT_EQ(board.entries().size(), 2) << "a colour was kept while the key was still down";
    // Set before the release is sent, so that the probe already says the key is up when the slider
    // handles it.
    held = false;
    QTest::keyRelease(window, Qt::Key_Left);
    settle();
    KeyboardState::setProbe({});
    // Kept once the keys have rested.
    EXPECT_TRUE(QTest::qWaitFor([&] { return board.entries().size() == 3; }, int(LightnessRow::burst * 1000) + 2000))
        << "one colour for the whole hold";
    EXPECT_LT(slider->value(), start);
    board.clear();
}

// The first round stages the colour and the second samples it again. After both there must be one
// column, and it must be the active one, so the second pick leads to the column already there.
TEST_F(CommandTargetJourney, SamplingAStagedColourOntoTheBenchAddsNothing)
{
    QAction* sample = command(QStringLiteral("bench.sample"));
    ASSERT_NE(sample, nullptr);
    Bench& bench = Bench::shared();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sample->trigger();
        settle();
        ASSERT_TRUE(sampler.finish(brick));
        settle();
        ASSERT_EQ(bench.benchColumns().size(), 1u) << "a second column for the same colour";
        EXPECT_EQ(bench.benchActive(), BenchSelection::column(bench.benchColumns().front().id));
    }
    // Read after the second round, so it is the answer to the repeated colour: the user is told
    // why nothing was added.
    EXPECT_EQ(lastNotice(), QStringLiteral("#C04040 is already on the Bench, staged"));
}

TEST_F(CommandTargetJourney, SeveralFilesAtStartEachOpenInAWindowOfTheirOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each file holds one pure colour, so the colour found in a workspace tells which file it came
    // from.
    const std::pair<const char*, const char*> files[] = {
        {"a.gpl", "255 0 0"}, {"b.gpl", "0 255 0"}, {"c.gpl", "0 0 255"}};
    QList<QUrl> urls;
    for (const auto& [name, rgb] : files) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("GIMP Palette\nName: ") + name + "\n#\n" + rgb + "\tOnly\n");
        file.close();
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    stop();
    forgetLastSession();
    // As in a fresh process, no window has installed its openers yet.
    Preferences::shared().openMainWindow = nullptr;
    start(urls);
    // Exactly three windows: a fourth, empty one beside the files would fail this too.
    ASSERT_TRUE(QTest::qWaitFor([] { return shownWorkspaceWindows().size() == 3; }, 3000))
        << shownWorkspaceWindows().size() << " workspace windows";
    QStringList shown;
    for (AppState* state : Workspaces::shared().registeredInOrder()) {
        ASSERT_EQ(state->customPalette().size(), 1u);
        shown.append(state->customPalette().front().hex());
    }
    // The order in which the windows register is not part of what is tested, so the colours are
    // compared sorted.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("#0000FF"), QStringLiteral("#00FF00"), QStringLiteral("#FF0000")}));
}

// The first word is typed without a click into the search line. Ctrl+F must then make the next
// typing replace it: had the old text merely kept the focus, the line would read "tonesharb".
TEST_F(CommandTargetJourney, FindInTheLibraryStartsANewSearch)
{
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    press(main, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    auto* view = find<LibraryView>(library);
    ASSERT_NE(view, nullptr);
    activate(library);
    RealInput::type(library, QStringLiteral("tones"));
    ASSERT_EQ(view->searchField()->text(), QStringLiteral("tones"));
    press(library, Qt::Key_F, Qt::ControlModifier);
    RealInput::type(library, QStringLiteral("harb"));
    EXPECT_EQ(view->searchField()->text(), QStringLiteral("harb"));
}

TEST_F(CommandTargetJourney, TheLibrarysSearchLineTakesTextButNotAFile)
{
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    press(main, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    auto* view = find<LibraryView>(library);
    ASSERT_NE(view, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Harbour.gpl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIMP Palette\n#\n0 0 255\n");
    file.close();

    // A file manager offers a file as its address and as that address in text.
    QMimeData fileDrop;
    fileDrop.setUrls({QUrl::fromLocalFile(path)});
    // A line edit by itself takes any drag that carries text, so without this the file would be
    // turned down for want of text and the case would prove little.
    fileDrop.setText(QUrl::fromLocalFile(path).toString());
    QMimeData textDrop;
    textDrop.setText(QStringLiteral("harbour"));
    // The file comes first, while the line is still empty, so its expected search is empty. After
    // the text case the line holds "harbour".
    const struct {
        const char* name;
        const QMimeData* mime;
        bool taken;
        QString search;
    } cases[] = {
        {"a file", &fileDrop, false, QString()},
        {"text", &textDrop, true, QStringLiteral("harbour")},
    };
    QLineEdit* field = view->searchField();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSystemDrag drag(*c.mime, Qt::CopyAction);
        // The drag is delivered to the window and not to the field, so the centre of the field is
        // given in the window's coordinates.
        const QPoint at = RealInput::inWindow(field, QPointF(field->rect().center()));
        EXPECT_EQ(drag.moveTo(library, at), c.taken);
        // The answer while moving and the action after the drop must agree. A refusal shows as
        // IgnoreAction.
        EXPECT_EQ(drag.release() != Qt::IgnoreAction, c.taken);
        settle();
        EXPECT_EQ(field->text(), c.search);
    }
}

TEST_F(CommandTargetJourney, TheBackdropFieldTakesADroppedColourAndNoOtherText)
{
    auto& preferences = Preferences::shared();
    // Set before Settings opens: the window has to come up on the tab with the field, with a
    // custom backdrop chosen, and in white so that the starting text is known to be #FFFFFF.
    preferences.setSwatchBackdrop(SwatchBackdrop::custom);
    preferences.setSettingsTab(SettingsTab::general);
    preferences.setBackdropColour(TvColor(1, 1, 1));
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    press(main, Qt::Key_Comma, Qt::ControlModifier);
    QWidget* settings = WindowRegistry::shared().find(Scenes::settings);
    ASSERT_NE(settings, nullptr);
    auto* backdrop = find<BackdropColourField>(settings);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([backdrop] { return backdrop->isVisible(); }, 2000));
    QLineEdit* field = backdrop->field();
    ASSERT_EQ(field->text(), QStringLiteral("#FFFFFF"));

    // Both drops go to the same field in turn. The sentence must leave it white, and only then
    // does the code change it.
    const struct {
        const char* text;
        QString colour;
    } cases[] = {
        {"a sentence", QStringLiteral("#FFFFFF")},
        {"#3366CC", QStringLiteral("#3366CC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QMimeData mime;
        mime.setText(QString::fromLatin1(c.text));
        WindowSystemDrag drag(mime, Qt::CopyAction);
        // Whether the drag was accepted is not looked at here. The colour and the text of the
        // field afterwards decide the case.
        drag.moveTo(settings, RealInput::inWindow(field, QPointF(field->rect().center())));
        drag.release();
        settle();
        EXPECT_EQ(preferences.backdropColour().hex(), c.colour);
        EXPECT_EQ(field->text(), c.colour) << "the dropped text went into the field as typing";
    }
}

// Adding the harmony to the palette puts an earlier step on the undo stack. One Ctrl+Z after the
// clear must bring back both seeds and leave that step alone.
TEST_F(CommandTargetJourney, ClearSeedsIsOneUndoStep)
{
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    AppState& state = front();
    state.setMode(HarmonyMode::ramp);
    state.setSeed(AppState::SeedRole::first, brick);
    state.setSeed(AppState::SeedRole::last, TvColor(0, 0, 1));
    settle();
    // With the focus on the window itself, the shortcuts that follow are not taken by some field
    // as editing keys.
    main->setFocus();
    press(main, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    const std::size_t added = state.customPalette().size();
    ASSERT_GT(added, 0u) << "Add Harmony to Palette added nothing";
    press(main, Qt::Key_K, Qt::ControlModifier);
    ASSERT_FALSE(state.first());
    press(main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.first(), brick) << "Undo did not bring the seeds back";
    EXPECT_EQ(state.last(), TvColor(0, 0, 1));
    EXPECT_EQ(state.customPalette().size(), added) << "Undo reached past the clear to the palette";
}

// The command is given in the Library while no workspace exists, so it has to make one and put it
// on screen. The one colour in its palette shows that the colour went to the workspace the user
// sees.
TEST_F(CommandTargetJourney, ANewColourWithOnlyTheLibraryOpenShowsItsWindow)
{
    QWidget* library = onlyOpen(Scenes::library, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(library, nullptr);
    press(library, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownWorkspaceWindows().size() == 1; }, 2000))
        << "the new colour went to a workspace nobody sees";
    AppState& shown = front();
    EXPECT_EQ(Scenes::windowOf(shown), shownWorkspaceWindows().front());
    EXPECT_EQ(shown.customPalette().size(), 1u);
}

TEST_F(CommandTargetJourney, TheHotKeyPicksWithNoWorkspaceWindowOpen)
{
    const struct {
        const char* name;
        QString scene;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"the Library", Scenes::library, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier},
        {"the Bench", Scenes::bench, Qt::Key_B, Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before closed all workspace windows, so the second case first needs one open
        // again for onlyOpen to work from.
        if (!frontWindow()) {
            Preferences::shared().openMainWindow(Workspaces::primaryID());
            settle();
        }
        QWidget* window = onlyOpen(c.scene, c.key, c.modifiers);
        ASSERT_NE(window, nullptr);
        GlobalHotKey* hotKey = applicationHotKey();
        ASSERT_NE(hotKey, nullptr);
        // Cleared so that a code left from the round before, which would be the same text, cannot
        // pass for this pick's result.
        QGuiApplication::clipboard()->clear();
        hotKey->backend().pressed();
        settle();
        ASSERT_EQ(sampler.waiting(), 1) << "the hot key started no pick";
        ASSERT_TRUE(sampler.finish(brick));
        settle();
        auto& p = Preferences::shared();
        // The expected text is built from the preferences in force, so the test holds whichever
        // code format is set.
        const QString code = ColorFormats::string(p.format(), brick, front().exportName(brick), p.formatOptions());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
        EXPECT_TRUE(shownWorkspaceWindows().isEmpty()) << "a copy changes no workspace";
    }
}

TEST_F(CommandTargetJourney, PastedProseGivesNoColourAndANameAloneStillReads)
{
    AppState& state = front();
    ASSERT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    ASSERT_TRUE(state.customPalette().empty());
    const auto& paste = WindowParts::shared().pasteColours;
    ASSERT_TRUE(paste);
    // The first case adds nothing, so the second still starts from an empty palette and the whole
    // palette can be compared. The name rebeccapurple is the CSS colour #663399.
    const struct {
        const char* name;
        QString text;
        std::vector<TvColor> palette;
        QString notice;
    } cases[] = {
        {"sentences", QStringLiteral("I like red and blue\ntan lines"), {},
         QStringLiteral("Nothing there that reads as a colour")},
        {"a name alone and a code", QStringLiteral("rebeccapurple\n#C04040"),
         {TvColor::fromHex(QStringLiteral("#663399")).value(), brick}, QStringLiteral("Added 2 colours")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is modal: it is answered from the loop it runs, once it shows.
        auto* answer = new QTimer(qApp);
        answer->setInterval(10);
        QObject::connect(answer, &QTimer::timeout, answer, [answer, text = c.text] {
            auto* box = qobject_cast<PasteColoursDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the click, so that a later tick cannot answer the same box twice. The
            // timer is running its own slot here, so it is deleted later and not at once.
            answer->stop();
            answer->deleteLater();
            box->field()->setPlainText(text);
            box->addButton()->click();
        });
        answer->start();
        activate(frontWindow());
        paste(state);
        settle();
        EXPECT_EQ(state.customPalette(), c.palette);
        EXPECT_EQ(lastNotice(), c.notice);
    }
}

} // namespace
