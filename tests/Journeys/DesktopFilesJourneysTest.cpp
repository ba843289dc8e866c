// Palette files on a desktop: files given to the program, saved with Ctrl+S
// and Save As from their windows, and the quit question over unsaved ones.
#include "DesktopJourneyFixture.h"
#include "TestSupport.h"

#include "App/Program.h"
#include "Platform/FileNames.h"
#include "Platform/SingleInstance.h"
#include "Services/PaletteFile.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Workspace/WorkspaceDialogs.h"

#include "../Services/ColourListBytes.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// None of the three can be read, whichever suffix it carries, so they bring no palette and the
// notice must appear in the window already in front. A notice for each file in turn would leave
// only the last name showing.
TEST_F(DesktopJourney, UnreadableFilesGivenTogetherAreAllNamedInTheirNotice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> files;
    for (const char* name : {"Reef.gpl", "Dune.gpl", "Moss.ase"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a palette at all");
        file.close();
        files.append(QUrl::fromLocalFile(path));
    }
    ShellWindow* window = frontWindow();
    app->openFiles(files);
    settle();
    const QString shown = window->noticeStrip()->shownMessage();
    for (const char* name : {"Reef", "Dune", "Moss"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << shown.toStdString();
}

// Three palettes too long for a palette, given together: each opens in a
// window of its own, and one notice, in the window the user is left looking
// at, tells every file's count of colours left out, drawn whole.
TEST_F(DesktopJourney, EveryCountOfColoursLeftOutReadsInTheNoticeOfFilesGivenTogether)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> files;
    // All three counts lie above the limit of 256, and each by a different number: 44, 34 and 14
    // colours are left out. A count given to the wrong file would therefore show.
    const QList<std::pair<const char*, int>> palettes{{"Reef", 300}, {"Dune", 290}, {"Moss", 270}};
    for (const auto& [name, count] : palettes) {
        QList<QColor> colours;
        // Steps of 7 round the 360 degrees give each colour in a file its own hue, as no file has
        // more than 360 colours. Saturation stays within 60 to 239 and value within 80 to 239,
        // both inside Qt's range of 0 to 255.
        for (int i = 0; i < count; ++i)
            colours.append(QColor::fromHsv((i * 7) % 360, 60 + i % 180, 80 + i % 160));
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".gpl"));
        writePalette(path, colours);
        files.append(QUrl::fromLocalFile(path));
    }
    app->openFiles(files);
    settle();
    ASSERT_EQ(workspaceWindows().size(), 3);
    QStringList told;
    ToastStrip* strip = nullptr;
    for (QWidget* window : workspaceWindows()) {
        // The cast is unchecked and rests on workspaceWindows listing nothing but shell windows.
        // The strip itself may be null, so that is tested first.
        auto* shell = static_cast<ShellWindow*>(window);
        if (!shell->noticeStrip() || shell->noticeStrip()->shownMessage().isEmpty())
            continue;
        told << shell->noticeStrip()->shownMessage();
        // One "left out" for each file. A notice that told of one file only would count 1 and
        // leave strip null.
        if (shell->noticeStrip()->shownMessage().count(QStringLiteral("left out")) == 3)
            strip = shell->noticeStrip();
    }
    ASSERT_NE(strip, nullptr) << "no window tells of all three files: " << told.join(u'|').toStdString();
    EXPECT_EQ(told.size(), 1) << "more than one window shows a notice";
    EXPECT_TRUE(strip->shownWhole());
    // The text is taken as drawn, line by line. Joining the lines with blanks lets a sentence that
    // wraps in the middle still match below.
    const QString shown = strip->shownLines().join(u' ').simplified();
    for (const auto& [name, count] : palettes) {
        SCOPED_TRACE(name);
        // For Reef this looks for "from Reef · 44 colours past the first 256 left out", since 300
        // less 256 is 44.
        EXPECT_TRUE(shown.contains(QStringLiteral("from %1 · %2 colours past the first 256 left out")
                                       .arg(QString::fromLatin1(name))
                                       .arg(count - 256)))
            << shown.toStdString();
    }
}

// Palette files opened through the program and saved with Ctrl+S: a colour
// list's CMYK and grey colours are said to go in as sRGB, on the save that
// writes them so only, and a GIMP palette keeps its CR LF line breaks.
TEST_F(DesktopJourney, SavingAnOpenedFileSaysWhatGoesInAsSRGBAndKeepsItsLineBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A short write counts as a failure, so no test goes on with half a file.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString clr = dir.filePath(QStringLiteral("Spaces.clr"));
    // Ink is held as CMYK and Grey as a white value, while Screen is RGB already. That is why the
    // notice below speaks of two colours and not three.
    ASSERT_TRUE(write(clr, ColourListBytes::olderForms({
                               {"Ink", {{"NSColorSpace", "5"}, {"NSCMYK", "0 1 1 0 1"}}},
                               {"Grey", {{"NSColorSpace", "3"}, {"NSWhite", "0.5"}}},
                               {"Screen", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.25 1"}}},
                           })));
    // The window that shows a file once it is open.
    const auto windowWith = [](const QString& path) -> ShellWindow* {
        // Files may open in any workspace, so the window is found by the address of its palette.
        // It waits up to three seconds and gives null if no workspace has the file by then.
        ShellWindow* found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (AppState* state : Workspaces::shared().registeredInOrder()) {
                if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
                    found = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
            }
            return found != nullptr;
        }, 3000);
        return found;
    };
    const QString gpl = dir.filePath(QStringLiteral("Dusk.gpl"));
    // The rows are uneven on purpose: Orange follows a blank and Moss a tab, and the numbers are
    // padded differently. The save must give back these bytes exactly, line breaks included.
    const QByteArray crlf("GIMP Palette\r\nName: Dusk\r\n#\r\n255 128   0 Orange\r\n 10 200 3\tMoss\r\n");
    ASSERT_TRUE(write(gpl, crlf));

    app->openFiles({QUrl::fromLocalFile(clr)});
    ShellWindow* window = windowWith(clr);
    ASSERT_NE(window, nullptr);
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(),
              QStringLiteral("Saved Spaces.clr · 2 colours of other colour spaces went in as sRGB"));
    // The first save has already written the colours as sRGB, so this one converts nothing and
    // must say no more than that it saved.
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved Spaces.clr"));

    app->openFiles({QUrl::fromLocalFile(gpl)});
    window = windowWith(gpl);
    ASSERT_NE(window, nullptr);
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved Dusk.gpl"));
    QFile written(gpl);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), crlf);
}

// Ctrl+S on a file the user may not change, and on one that could be read
// only in part: each is said in a question that offers Save As, and the file
// stays as it was.
TEST_F(DesktopJourney, SaveNeverWritesOverAReadOnlyOrPartlyReadFileUnasked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Gives no bytes if the file cannot be opened. The comparisons below would then fail, as both
    // files hold something.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString gpl = dir.filePath(QStringLiteral("Sunset.gpl"));
    const QByteArray sunset("GIMP Palette\nName: Sunset\n#\n255 128   0\tOrange\n 10 200   3\tMoss\n");
    {
        // The braces close the file before its permissions change, so the bytes are on disk and no
        // writable handle is left.
        QFile file(gpl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sunset) == sunset.size());
    }
    // Leaves the right to read and takes the right to write from owner, group and others alike.
    ASSERT_TRUE(
        QFile::setPermissions(gpl, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString ase = dir.filePath(QStringLiteral("overlong-name.ase"));
    // A copy is used so that a save that did go through would not change the test data. Its bytes
    // are kept to compare with afterwards.
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("palettes/overlong-name.ase")), ase));
    const QByteArray damaged = bytesOf(ase);

    // Answers the question on screen with Cancel, noting what it said and offered.
    QString asked;
    QStringList offered;
    // Must be called just before each key press that brings up a question, because the press does
    // not return while the question is open. Each call answers one question, so the second file
    // needs another.
    const auto answerCancel = [&] {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &asked, &offered] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            offered.clear();
            QAbstractButton* cancel = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                offered << button->text();
                if (button->text() == QStringLiteral("Cancel"))
                    cancel = button;
            }
            // The timer goes on until it finds a Cancel button. It is stopped before the click, so
            // the same question is not answered twice.
            if (cancel) {
                timer->stop();
                timer->deleteLater();
                cancel->click();
            }
        });
        timer->start();
    };
    const auto windowWith = [](const QString& path) -> ShellWindow* {
        ShellWindow* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (AppState* state : Workspaces::shared().registeredInOrder()) {
                    if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
                        found = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
                }
                return found != nullptr;
            },
            3000);
        return found;
    };

    app->openFiles({QUrl::fromLocalFile(gpl)});
    ShellWindow* window = windowWith(gpl);
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    ASSERT_EQ(state.customPalette().size(), 2u);
    // Deleting a swatch gives the palette an unsaved change, so Ctrl+S has something to write and
    // the dirty flag can be checked afterwards.
    state.setSelectedSwatch(0);
    press(window, Qt::Key_Delete);
    ASSERT_EQ(state.customPalette().size(), 1u);
    answerCancel();
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringLiteral("You may not change “Sunset.gpl”."));
    EXPECT_TRUE(offered.contains(QStringLiteral("Save As…"))) << offered.join(u',').toStdString();
    // Cancelling must leave three things as they were: the bytes of the file, the mark of unsaved
    // changes, and a notice that does not claim a save.
    EXPECT_EQ(bytesOf(gpl), sunset);
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_FALSE(window->noticeStrip()->shownMessage().startsWith(QStringLiteral("Saved")));
    // Cleared by hand because the change was never saved. Opening the next file and ending the
    // test should not have to deal with it.
    state.setPaletteIsDirty(false);

    app->openFiles({QUrl::fromLocalFile(ase)});
    window = windowWith(ase);
    ASSERT_NE(window, nullptr);
    // The load says so in the notice of that window.
    ASSERT_TRUE(Toasts::shared().current());
    EXPECT_TRUE(Toasts::shared().current()->message.contains(QStringLiteral("only part of the file could be read")))
        << Toasts::shared().current()->message.toStdString();
    answerCancel();
    // Nothing was edited here. Saving even an unchanged palette would lose what could not be read,
    // so the question must come all the same.
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringLiteral("Only part of “overlong-name.ase” could be read."));
    EXPECT_TRUE(offered.contains(QStringLiteral("Save As…")));
    EXPECT_EQ(bytesOf(ase), damaged);
}

// A GIMP palette with a nameless line and an "Untitled" one, Save As an ASE
// file with Ctrl+Shift+S, a swatch deleted, Ctrl+S, then Save As a GIMP
// palette again: no name is made up on the way, and the names met again stay.
TEST_F(DesktopJourney, NamesAsTheFileHeldThemSurviveSaveAsAndSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gpl = dir.filePath(QStringLiteral("Nameless.gpl"));
    // The rows cover what could go wrong with names: none at all, one that looks like a default,
    // the same name twice, and an ordinary one.
    const QByteArray nameless("GIMP Palette\nName: Nameless\nColumns: 0\n#\n255 255 255\n  0   0   0\tUntitled\n"
                              " 10  20  30\tSky\n 40  50  60\tSky\n 70  80  90\tMoss\n");
    {
        QFile file(gpl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(nameless) == nameless.size());
    }
    // Each swatch's name as the file holds it, "" for none.
    const auto heldIn = [](const QString& path) {
        // Reads the file back from disk and not from the program's state. A file that cannot be
        // read gives an empty list, which matches none of the expected ones.
        const auto opened = PaletteFile::readDocument(path);
        QStringList held;
        for (const auto& record : opened ? opened->document.records : QList<PaletteFile::Document::Record>())
            held << record.heldName;
        return held;
    };
    app->openFiles({QUrl::fromLocalFile(gpl)});
    ShellWindow* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (AppState* state : Workspaces::shared().registeredInOrder()) {
                if (state->currentPaletteURL() == QUrl::fromLocalFile(gpl))
                    window = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
            }
            return window != nullptr;
        },
        3000));
    AppState& state = front();
    ASSERT_EQ(state.customPalette().size(), 5u);

    // The Save As panel answers with the file and format a user would choose.
    auto& dialogs = WorkspaceDialogs::shared();
    // The dialogs are shared, so the chooser is kept to be put back at the end. The one set here
    // refers to the local variable choice and must not outlive it.
    const auto previous = dialogs.chooseSaveFile;
    std::optional<WorkspaceDialogs::SaveChoice> choice;
    dialogs.chooseSaveFile = [&choice](const WorkspaceDialogs::SavePanel&) { return choice; };
    const QString ase = dir.filePath(QStringLiteral("a.ase"));
    // The choice has to be set before the keys are pressed, as the panel's answer is taken during
    // the press. The same chooser serves both Save As steps through this variable.
    choice = WorkspaceDialogs::SaveChoice{ase, ExportFormat::ase};
    press(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved a.ase"));
    // The first swatch must come back with an empty name. "Untitled" there would be a made-up
    // name, no longer to be told from that of the second swatch.
    EXPECT_EQ(heldIn(ase), QStringList({"", "Untitled", "Sky", "Sky", "Moss"}));

    // Index 4 is Moss, the last swatch. The four before it must keep their names when the file is
    // written again.
    state.setSelectedSwatch(4);
    press(window, Qt::Key_Delete);
    ASSERT_EQ(state.customPalette().size(), 4u);
    // After Save As the workspace belongs to a.ase, so plain Ctrl+S must write there and ask
    // nothing.
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved a.ase"));
    EXPECT_EQ(heldIn(ase), QStringList({"", "Untitled", "Sky", "Sky"}));

    const QString back = dir.filePath(QStringLiteral("b.gpl"));
    choice = WorkspaceDialogs::SaveChoice{back, ExportFormat::gpl};
    press(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved b.gpl"));
    QFile written(back);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only the Name line follows the new file, here b. The nameless row ends right after its
    // numbers, without a tab, just as it began.
    EXPECT_EQ(written.readAll(), QByteArray("GIMP Palette\nName: b\nColumns: 0\n#\n255 255 255\n  0   0   0\tUntitled\n"
                                            " 10  20  30\tSky\n 40  50  60\tSky\n"));
    dialogs.chooseSaveFile = previous;
}

// A GIMP palette put together from UTF-8 names and lines of older files (©
// as one Latin-1 byte, Windows-1252's ’ and €), and one whose names end in
// blanks, opened in the program and saved with Ctrl+S unchanged: each name
// shows as written, the notice says only "Saved", and the file holds the
// bytes it held.
TEST_F(DesktopJourney, CtrlSOfAnUnchangedFileKeepsItsEncodingsAndBlanks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // bytes is both what the file starts with and what it must hold after the save, while shown
    // lists the names the program should display.
    struct Row {
        const char* file;
        QByteArray bytes;
        QStringList shown;
    };
    // Some plain letters are written as escapes, such as \x63 for c, because a hex escape takes in
    // any hex digit that follows it. In Blanks.gpl the names end in blanks, a tab or a no-break
    // space: these are not shown but must stay in the file.
    const Row rows[] = {
        {"Sunset.gpl",
         QByteArray("GIMP Palette\nName: Sunset \xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\xB2\xA1\n# Copyright \xA9 2003\n"
                    "255 128   0\t\xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\xB2\xA1 \xC3\xBCn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9\n"
                    " 10  20  30\tDon\x92t\n 40  50  60\t\x80uro\n"),
         {QString::fromUtf8("Ærø 日没 ünïcødé"), QString::fromUtf8("Don’t"), QString::fromUtf8("€uro")}},
        {"Blanks.gpl",
         QByteArray("GIMP Palette\nName: Blanks\n0 0 0 Black  \n0 0 0\tBlack\t\n0 0 0 Black\xC2\xA0\n"
                    "255 255 255 White \n 55 102 152\tSummerday Blue   \n"),
         {"Black", "Black", "Black", "White", "Summerday Blue"}},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.file));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(row.bytes) == row.bytes.size());
        }
        app->openFiles({QUrl::fromLocalFile(path)});
        ShellWindow* window = nullptr;
        AppState* state = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (AppState* s : Workspaces::shared().registeredInOrder()) {
                    if (s->currentPaletteURL() == QUrl::fromLocalFile(path)) {
                        state = s;
                        window = qobject_cast<ShellWindow*>(Scenes::windowOf(*s));
                    }
                }
                return window != nullptr;
            },
            3000));
        QStringList shown;
        // The names are asked of the open workspace before the save, so a wrong reading shows here
        // even if the bytes come back right.
        for (qint64 i = 0; i < qint64(state->customPalette().size()); ++i)
            shown << state->swatchName(i);
        EXPECT_EQ(shown, row.shown) << row.file;
        // Nothing was changed, so the save has no reason to re-encode a name, trim it or say more
        // than that it saved.
        press(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved ") + row.file);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), row.bytes) << row.file;
    }
}

// Two windows are open, so the question has to say which palette it means. The palette has exactly
// one swatch, which checks that the wording is in the singular.
TEST_F(DesktopJourney, TheQuitQuestionCountsItsSwatchesAndNamesItsPaletteAmongSeveral)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    ShellWindow* first = frontWindow();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
    state.setPaletteIsDirty(true);

    QString asked;
    // Started before quit is called, because quit waits in the question until it is answered.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Both parts of the box are joined, so the checks hold whether the name and the count
        // stand in the main text or the smaller one.
        asked = box->text() + u'\n' + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Cancel")) {
                timer->stop();
                timer->deleteLater();
                button->click();
                return;
            }
        }
    });
    timer->start();
    // Cancel must stop the quit, and quit says so by returning false. The program goes on running
    // for the rest of the test.
    EXPECT_FALSE(app->quit());
    EXPECT_TRUE(asked.contains(state.listName())) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("has 1 swatch that"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("1 swatches")));
    // The palette was never saved. Clearing the mark keeps the same question from coming up when
    // the fixture stops the program, with no timer left to answer it.
    state.setPaletteIsDirty(false);
    Preferences::shared().setOpensWith(QStringLiteral("resume"));
}

// A file whose name is not UTF-8, given on the command line as a path or as
// the desktop's file URI, to the running program or to a later start that
// hands it over on the session bus: it opens with its colours, and Ctrl+S
// writes it back under its own name, no other file made beside it.
TEST_F(DesktopJourney, AFileNamedInBytesThatAreNotUtf8OpensAndSavesUnderItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Paths are kept as bytes throughout, because a QString cannot carry names that are not valid
    // UTF-8 without changing them.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray palette("GIMP Palette\nName: Odd\n#\n255 128   0\tOrange\n 10 200   3\tMoss\n");
    // Goes straight to the system calls, since QFile takes its names as QString. No value means
    // the file could not be opened, which is kept apart from a file that is empty.
    const auto bytesAt = [](const QByteArray& at) {
        QByteArray bytes;
        const int fd = ::open(at.constData(), O_RDONLY);
        if (fd < 0)
            return std::optional<QByteArray>();
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        ::close(fd);
        return std::optional<QByteArray>(bytes);
    };
    // The running program holds the name on a bus of its own, as main() has it.
    TestSupport::PrivateBus daemon;
    // Holds the reason the bus did not start, and is empty when it did.
    const QString noBus = daemon.start();
    // Two connections under different names let one process play two programs on the same bus: the
    // one running and the one started later.
    const QString runningBus = QStringLiteral("running"), laterBus = QStringLiteral("later");
    auto running = std::make_unique<SingleInstance>();
    if (noBus.isEmpty()) {
        ASSERT_EQ(running->claim(QDBusConnection::connectToBus(daemon.address(), runningBus), {}),
                  SingleInstance::Role::first);
        // Files handed over arrive by this signal and go to the same openFiles that the other
        // cases call directly.
        QObject::connect(running.get(), &SingleInstance::openRequested, app.get(), &TaveloApp::openFiles);
    }
    struct Case {
        QByteArray path;
        bool asUri;
        bool handedOver;
    };
    // The four cases pair each way of writing the name, path or URI, with each way of arriving,
    // directly or over the bus. The byte FF cannot occur in UTF-8, and E9 must not be followed by
    // C0.
    const Case cases[] = {
        {folder + "/bad\xff\xfename.gpl", false, false},
        {folder + "/odd\xe9\xc0name.gpl", true, false},
        {folder + "/over\xff\xfename.gpl", false, true},
        {folder + "/uri\xe9\xc0name.gpl", true, true},
    };
    qsizetype made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toHex().toStdString());
        // Without a bus the case is recorded as failed and passed over, so the cases that need
        // none still run.
        if (c.handedOver && !noBus.isEmpty()) {
            ADD_FAILURE() << "no session bus to hand over on: " << noBus.toStdString();
            continue;
        }
        {
            // O_EXCL makes this fail if the name already exists, so each success is a new file and
            // made counts them exactly.
            const int fd = ::open(c.path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, palette.constData(), size_t(palette.size())), palette.size());
            ::close(fd);
            ++made;
        }
        // In a URI each odd byte is written as a percent code, so E9 C0 becomes %E9%C0. The slash
        // is exempted to keep the path in its parts.
        const QByteArray argument = c.asUri ? "file://" + c.path.toPercentEncoding("/") : c.path;
        const char* argv[] = {"tavelo", argument.constData()};
        const QList<QUrl> files = Program::filesFromArguments(2, argv);
        ASSERT_EQ(files.size(), 1);
        if (c.handedOver) {
            SingleInstance later;
            // The name on the bus is already held, so this start must pass its files on and not
            // become a second running program.
            EXPECT_EQ(later.claim(QDBusConnection::connectToBus(daemon.address(), laterBus), files),
                      SingleInstance::Role::handedOver);
        } else {
            app->openFiles(files);
        }
        AppState* opened = nullptr;
        const auto openedFile = [&] {
            for (AppState* state : Workspaces::shared().registeredInOrder()) {
                const auto& url = state->currentPaletteURL();
                // The address the workspace holds is turned back into the file system's bytes and
                // compared with the name the file was made under, so one changed byte would count
                // as not opened.
                if (url && FileNames::native(FileNames::localFile(*url)) == c.path)
                    opened = state;
            }
            return opened != nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor(openedFile, 3000)) << "the file did not open";
        ASSERT_EQ(opened->customPalette().size(), 2u);
        EXPECT_EQ(opened->customPalette().front().hex().toUpper(), QStringLiteral("#FF8000"));
        ShellWindow* window = qobject_cast<ShellWindow*>(Scenes::windowOf(*opened));
        ASSERT_NE(window, nullptr);
        // With a third colour added, the file must hold three swatches after the save. If Ctrl+S
        // had written to a respelled name, the file at the original path would still have two.
        opened->addToPalette(TvColor(0, 0, 1), false);
        press(window, Qt::Key_S, Qt::ControlModifier);
        const auto saved = bytesAt(c.path);
        ASSERT_TRUE(saved.has_value());
        const auto reread = PaletteFile::readBytes(*saved, QStringLiteral("gpl"));
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->swatches.size(), 3) << "Ctrl+S wrote elsewhere";
        opened->setPaletteIsDirty(false);
    }
    // Qt lists no name that is not UTF-8, nor removes it: read and removed here.
    QList<QByteArray> names;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(listing);
    }
    // One entry is expected for each file made, so a copy saved under a changed name would raise
    // the count.
    EXPECT_EQ(names.size(), made) << "a file was saved beside them";
    // The temporary folder can be removed only when it is empty, so files that Qt cannot remove
    // would leave it behind.
    for (const QByteArray& name : names)
        ::unlink((folder + '/' + name).constData());
    // The holder of the bus name goes first, while its connection still exists. The connections
    // are then closed before the bus itself ends with the test.
    running.reset();
    QDBusConnection::disconnectFromBus(runningBus);
    QDBusConnection::disconnectFromBus(laterBus);
}
