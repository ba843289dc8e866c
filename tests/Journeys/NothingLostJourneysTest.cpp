// What a user has is kept or told in the running program: a picture never
// takes a palette past 256 colours, nor does a record of an earlier run; an
// export onto the palette's own file asks first, and one to a name of
// another format writes what the name says; an install names the names it
// changed; a stopped save's copy beside a file is named when it opens; a
// colour the Contrast board lets go to make room comes back with Undo.
#include "DesktopJourneyFixture.h"

#include "Platform/UserDefaults.h"
#include "Services/PaletteStore.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Windows/ToastStrip.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/time.h>

namespace NothingLost {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A GIMP palette of `count` distinct colours.
QByteArray gplOf(int count)
{
    QByteArray text = "GIMP Palette\nName: Big\n#\n";
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i % 256) + ' ' + QByteArray::number(i / 256) + " 7\tC" + QByteArray::number(i) +
                '\n';
    return text;
}

// The colour lines of a GIMP palette's bytes.
int colourLines(const QByteArray& bytes)
{
    int count = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        count += !trimmed.isEmpty() && trimmed.front() >= '0' && trimmed.front() <= '9';
    }
    return count;
}

// The window that shows `path` once it is open.
ShellWindow* windowWith(const QString& path)
{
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
}

AppState* stateWith(const QString& path)
{
    for (AppState* state : Workspaces::shared().registeredInOrder()) {
        if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
            return state;
    }
    return nullptr;
}

// Answers the boxes that come up as a user would: each file panel with
// `file`, Qt's own "replace?" with Yes, and any other question with the
// button named `answer`, noting what the panels proposed and what was asked.
struct Answers {
    QString file;
    QString answer;
    QStringList proposed;
    QStringList asked;
    QTimer* timer = nullptr;
    QPointer<QFileDialog> answered;

    void start()
    {
        timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* panel = qobject_cast<QFileDialog*>(modal)) {
                if (panel == answered)
                    return;
                answered = panel;
                proposed << panel->selectedFiles().value(0);
                panel->selectFile(file);
                // As Return in its name field, once this call is over: the
                // panel's own "replace?" runs a loop of its own.
                QTimer::singleShot(0, panel, [panel] { static_cast<QDialog*>(panel)->accept(); });
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->text().contains(QStringLiteral("already exists"))) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            QDialog* dialog = box ? box : qobject_cast<QDialog*>(modal);
            if (!dialog)
                return;
            asked << (box ? box->text() : dialog->objectName());
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
        });
        timer->start();
    }
    ~Answers() { delete timer; }
};

class NothingLostJourney : public DesktopJourney {
protected:
    void SetUp() override
    {
        DesktopJourney::SetUp();
        ASSERT_TRUE(m_files.isValid());
    }
    QString file(const QString& name) const { return m_files.filePath(name); }
    QTemporaryDir m_files;
};

// A picture added to a palette of 254 brings 2 of its 4 colours and says the
// others were left out; the next start has the 256 the window showed. A
// record of an earlier run past the limit comes back cut, and says so.
TEST_F(NothingLostJourney, APictureNeverTakesAPalettePast256)
{
    const QString big = file(QStringLiteral("Big.gpl"));
    writeBytes(big, gplOf(254));
    QImage image(64, 64, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.fillRect(0, 0, 32, 32, Qt::red);
        p.fillRect(32, 0, 32, 32, Qt::green);
        p.fillRect(0, 32, 32, 32, Qt::blue);
        p.fillRect(32, 32, 32, 32, Qt::yellow);
    }
    const QString picture = file(QStringLiteral("quad.png"));
    ASSERT_TRUE(image.save(picture, "PNG"));

    app->openFiles({QUrl::fromLocalFile(big)});
    ShellWindow* window = windowWith(big);
    ASSERT_NE(window, nullptr);
    AppState* state = stateWith(big);
    ASSERT_EQ(state->customPalette().size(), 254u);
    Answers answers;
    answers.answer = QStringLiteral("Add to Palette");
    answers.start();
    state->open(QUrl::fromLocalFile(picture)); // as a drop on the window does
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->customPalette().size() != 254u; }, 5000));
    settle();
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Add quad.png to this palette?")});
    EXPECT_EQ(state->customPalette().size(), 256u);
    EXPECT_EQ(window->noticeStrip()->shownMessage(),
              QStringLiteral("Added 2 colours from quad.png · 2 colours past the first 256 left out"));

    relaunch();
    state = stateWith(big);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->customPalette().size(), 256u);

    // A record an earlier build left with 261 colours.
    stop();
    forgetLastSession();
    QByteArray colours;
    for (int i = 0; i < 261; ++i)
        colours += (i ? "," : "") + QStringLiteral(R"({"r":%1,"g":0.5,"b":0.25,"a":1})").arg(i / 261.0).toUtf8();
    UserDefaults::shared().setString(
        AppState::recordKey,
        QString::fromUtf8(R"({"stepCount":5,"blendSpace":"sRGB","mode":"paletteBuilder","customPalette":[)" +
                          colours + "]}"));
    start();
    EXPECT_EQ(front().customPalette().size(), 256u);
    EXPECT_EQ(frontWindow()->noticeStrip()->shownMessage(), QStringLiteral("5 colours past the first 256 left out"));
}

// Palette ▸ Export ▸ GIMP Palette onto the palette's own file: the panel
// proposes another name, and the question Save As asks comes first.
TEST_F(NothingLostJourney, AnExportOntoItsOwnFileAsksFirst)
{
    const QString big = file(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300);
    writeBytes(big, bytes);
    app->openFiles({QUrl::fromLocalFile(big)});
    ShellWindow* window = windowWith(big);
    ASSERT_NE(window, nullptr);
    QAction* exportGpl = MenuCommands::instance()->action(QStringLiteral("palette.export.gpl"));
    ASSERT_NE(exportGpl, nullptr);
    Answers answers;
    answers.file = big;
    answers.answer = QStringLiteral("Cancel");
    answers.start();
    exportGpl->trigger();
    settle();
    ASSERT_EQ(answers.proposed.size(), 1);
    EXPECT_NE(QFileInfo(answers.proposed[0]).fileName(), QStringLiteral("Big.gpl"));
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("“Big” holds 300 colours; this palette has only the first 256.")});
    EXPECT_EQ(bytesOf(big), bytes);
    EXPECT_EQ(colourLines(bytesOf(big)), 300);
}

// Install in Colour Picker… with two swatches named "Harbour" and three
// without names says what the colour picker holds them as.
TEST_F(NothingLostJourney, InstallNamesTheNamesItChanged)
{
    const QString port = file(QStringLiteral("Port.gpl"));
    writeBytes(port, "GIMP Palette\nName: Port\n#\n 20  60 110\tHarbour\n 30  70 120\tHarbour\n"
                     "200  60  40\n 40 160  60\n230 200 120\n");
    app->openFiles({QUrl::fromLocalFile(port)});
    ShellWindow* window = windowWith(port);
    ASSERT_NE(window, nullptr);
    QAction* install = MenuCommands::instance()->action(QStringLiteral("file.install"));
    ASSERT_NE(install, nullptr);
    Answers answers;
    answers.answer = QStringLiteral("Install");
    answers.start();
    install->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(PaletteStore::fileFor(QStringLiteral("Port"))); }, 3000));
    settle();
    const QString shown = window->noticeStrip()->shownMessage();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Saved Port to the system colour picker · CLR keys each colour by a "
                                                "name of its own, so 2 nameless swatches went in as ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(", and 1 name met again went in as Harbour 2"))) << shown.toStdString();
    // The list's own bytes hold the name the notice gives.
    EXPECT_TRUE(bytesOf(PaletteStore::fileFor(QStringLiteral("Port"))).contains("Harbour 2"));
}

// A copy a stopped save left beside a file, holding more than the file, is
// named when the file opens, and stays through the next save.
TEST_F(NothingLostJourney, AStoppedSavesCopyIsNamedWhenTheFileOpens)
{
    const QString sea = file(QStringLiteral("Sea.gpl"));
    writeBytes(sea, "GIMP Palette\nName: Sea\n#\n255   0   0\tRed\n");
    const QString copy = sea + QStringLiteral(".tavelo-Zz98Yy");
    const QByteArray edit("GIMP Palette\nName: Sea\n#\n255   0   0\tRed\n  0   0 255\tBlue\n");
    writeBytes(copy, edit);
    const qint64 when = QDateTime::currentSecsSinceEpoch() - 3600;
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(copy).constData(), times), 0);

    app->openFiles({QUrl::fromLocalFile(sea)});
    ShellWindow* window = windowWith(sea);
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_EQ(window->noticeStrip()->shownMessage(),
              QStringLiteral("Loaded 1 swatches from Sea · a save of “Sea.gpl” was stopped before it was done, and "
                             "what it was writing is kept in “Sea.gpl.tavelo-Zz98Yy”"));
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytesOf(copy), edit);
}

} // namespace NothingLost

namespace NothingLost {

// Palette ▸ Export ▸ GIMP Palette with "x.ase" typed: the file holds what its
// name says, and the notice says so.
TEST_F(NothingLostJourney, AnExportFollowsTheNameTyped)
{
    const QString sea = file(QStringLiteral("Sea.gpl"));
    writeBytes(sea, "GIMP Palette\nName: Sea\n#\n 20  60 110\tHarbour\n200  60  40\tBrick\n");
    app->openFiles({QUrl::fromLocalFile(sea)});
    ShellWindow* window = windowWith(sea);
    ASSERT_NE(window, nullptr);
    QAction* exportGpl = MenuCommands::instance()->action(QStringLiteral("palette.export.gpl"));
    ASSERT_NE(exportGpl, nullptr);
    Answers answers;
    answers.file = file(QStringLiteral("x.ase"));
    answers.start();
    exportGpl->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(answers.file); }, 3000));
    settle();
    const QByteArray written = bytesOf(answers.file);
    EXPECT_TRUE(written.startsWith("ASEF")) << written.left(20).toStdString();
    const auto read = PaletteFile::readBytes(written, QStringLiteral("ase"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->held, QStringList({QStringLiteral("Harbour"), QStringLiteral("Brick")}));
    EXPECT_EQ(window->noticeStrip()->shownMessage(),
              QStringLiteral("Exported 2 swatches as Adobe Swatch Exchange · written as Adobe Swatch Exchange, as "
                             "its name says, not as GIMP Palette"));
}

// On a full Contrast board of colours in no palette, taps on the lightness
// slider in a burst keep one colour, a click on its knob keeps none, and the
// colour let go to make room comes back with Edit ▸ Undo.
TEST_F(NothingLostJourney, TheContrastBoardLetsAColourGoOnceAndBringsItBack)
{
    ContrastBoard& board = ContrastBoard::shared();
    board.clear();
    for (int i = 0; i < 32; ++i)
        board.hold(TvColor(double(i) / 40, 0.2 + double(i % 4) / 10, 0.5, 1));
    board.setTextID(board.entries()[5].id);
    board.setGroundID(board.entries()[6].id);
    board.setMode(ContrastBoard::Mode::pair);
    const QList<ContrastBoard::Entry> before = board.entries();
    press(frontWindow(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    activate(contrast);
    LightnessRow* row = nullptr;
    for (LightnessRow* r : contrast->findChildren<LightnessRow*>())
        if (r->isVisible() && !row)
            row = r;
    ASSERT_NE(row, nullptr);
    GradientSlider* slider = row->slider();

    // A click on the knob, where it stands.
    RealInput::click(slider, slider->thumbRect().center() + QPointF(3, 0));
    settle();
    EXPECT_EQ(board.entries(), before);

    slider->setFocus();
    for (int tap = 0; tap < 4; ++tap) {
        RealInput::keys(contrast, Qt::Key_Right);
        QTest::qWait(250);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.entries() != before; }, 3000));
    QTest::qWait(int(LightnessRow::burst * 1000) + 200);
    settle();
    ASSERT_EQ(board.entries().size(), 32);
    qsizetype gone = 0;
    for (const ContrastBoard::Entry& e : before)
        gone += board.entries().contains(e) ? 0 : 1;
    EXPECT_EQ(gone, 1) << "one colour let go for the burst";
    EXPECT_FALSE(board.entries().contains(before.front()));

    activate(contrast);
    QAction* undo = MenuCommands::instance()->action(QStringLiteral("edit.undo"));
    ASSERT_NE(undo, nullptr);
    MenuCommands::instance()->refresh();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    settle();
    EXPECT_EQ(board.entries(), before);
    EXPECT_EQ(board.textID(), before[5].id);
}

} // namespace NothingLost
