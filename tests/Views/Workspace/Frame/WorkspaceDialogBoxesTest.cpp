// The workspace's questions as real boxes: buttons in order, Escape, plain
// text, and the prompt's field.
#include "Views/Workspace/Frame/WorkspaceDialogBoxes.h"

#include "App/DestructiveQuestion.h"
#include "Bench/Bench.h"
#include "Model/TypeSize.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Settings/LocationRow.h"
#include "Views/Settings/SettingsPanes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Runs `act` on the modal box once it is up.
void whenShown(std::function<void(QWidget*)> act)
{
    // The box blocks its caller in an event loop of its own, so this must be called before the box
    // is opened: the timer then fires inside that loop. `act` may capture the caller's locals by
    // reference, since the caller is still waiting while it runs. It has to close the box, or the
    // caller never gets its answer.
    QTimer::singleShot(0, [act = std::move(act)] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        act(QApplication::activeModalWidget());
    });
}

QPushButton* buttonTitled(QWidget* box, const QString& title)
{
    // Compares the whole text, with any shortcut ampersand in it, and gives null when no button
    // matches.
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() == title)
            return b;
    }
    return nullptr;
}

// The texts carry tags on purpose: shown as plain text they must appear as typed. The order of the
// buttons sets the answers: Save 0, Discard 1, Cancel 2.
const WorkspaceDialogs::Alert question{
    QStringLiteral("Save changes to <b>Sea</b>?"),
    QStringLiteral("They will be lost by <i>quitting</i>."),
    {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}};

} // namespace

TEST(WorkspaceDialogBoxes, AnAlertAnswersWithTheIndexOfItsButton)
{
    QStringList shown;
    whenShown([&](QWidget* box) {
        for (QLabel* label : box->findChildren<QLabel*>()) {
            // Labels without text are passed over, as their format has no bearing on what is
            // shown.
            if (!label->text().isEmpty()) {
                shown << label->text();
                // Qt's default format guesses from the content and would take these tags as
                // markup.
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->defaultButton(), buttonTitled(box, QStringLiteral("Save")));
        buttonTitled(box, QStringLiteral("Discard"))->click();
    });
    EXPECT_EQ(WorkspaceDialogBoxes::alert(question), 1);
    EXPECT_TRUE(shown.contains(question.message));
    EXPECT_TRUE(shown.contains(question.informative));

    // Each whenShown serves one box, so the second question needs its own.
    whenShown([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(WorkspaceDialogBoxes::alert(question), 2) << "Escape is the last button";
}

TEST(WorkspaceDialogBoxes, APromptGivesItsTextOnlyForTheFirstButton)
{
    const WorkspaceDialogs::TextPrompt prompt{QStringLiteral("Duplicate “Sea” as"),
                                              QString(),
                                              QStringLiteral("Sea copy"),
                                              {QStringLiteral("Duplicate"), QStringLiteral("Cancel")}};
    whenShown([](QWidget* box) {
        auto* field = box->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QStringLiteral("Sea copy"));
        EXPECT_GE(field->minimumWidth(), 240);
        // The spaces around the text are meant: the answer below must hold them untrimmed.
        field->setText(QStringLiteral(" Tide "));
        buttonTitled(box, QStringLiteral("Duplicate"))->click();
    });
    EXPECT_EQ(WorkspaceDialogBoxes::askText(prompt), QStringLiteral(" Tide "));

    whenShown([](QWidget* box) { buttonTitled(box, QStringLiteral("Cancel"))->click(); });
    // Cancel gives no value at all, which a caller can tell from a text left empty.
    EXPECT_FALSE(WorkspaceDialogBoxes::askText(prompt));
}

TEST(WorkspaceDialogBoxes, TheSavePanelKeepsTheNamesExtensionWithItsFormat)
{
    QTemporaryDir folder;
    WorkspaceDialogs::SavePanel panel;
    panel.folder = folder.path();
    panel.name = QStringLiteral("Ocean Study.ase");
    panel.formats = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    panel.format = ExportFormat::ase;
    panel.message = QStringLiteral("Other <b>applications</b>");
    QStringList formatLabels;
    whenShown([&](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        ASSERT_TRUE(dialog);
        formatLabels << dialog->labelText(QFileDialog::FileType);
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("savePanelMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        // These are the object names inside Qt's own file dialog; a native dialog of the platform
        // would have no such children to find.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(name && types);
        EXPECT_EQ(name->text(), QStringLiteral("Ocean Study.ase"));
        ASSERT_EQ(types->count(), 3);
        EXPECT_EQ(types->itemText(1), QStringLiteral("GIMP Palette (*.gpl)"));
        types->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which QComboBox keeps for a choice made by the
        // user, so the test emits it as a click in the list would.
        emit types->activated(1);
        EXPECT_EQ(name->text(), QStringLiteral("Ocean Study.gpl"));
        name->setText(QStringLiteral("Reef"));
        types->setCurrentIndex(2);
        emit types->activated(2);
        // A name without an extension gains the format's one, where "Ocean Study.ase" above had
        // its own replaced.
        EXPECT_EQ(name->text(), QStringLiteral("Reef.clr"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, through the public slot
    });
    const auto choice = WorkspaceDialogBoxes::chooseSaveFile(panel);
    // Compared out here, after the dialog has closed; the lambda filled the list while
    // chooseSaveFile was waiting.
    EXPECT_EQ(formatLabels, QStringList{QStringLiteral("Format:")});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, folder.path() + QStringLiteral("/Reef.clr"));
    // The format follows the list's last choice, not the one the panel was opened with.
    EXPECT_EQ(choice->format, ExportFormat::clr);
}

namespace {

// What a question shows: its size, the sizes its labels, field and buttons
// are drawn at, and its field's size.
struct QuestionLook {
    QSize size;
    // In ascending order, so that the looks of two boxes can be compared entry by entry.
    QList<double> textSizes;
    // Stays at QSize's default, which counts as empty, when the question has no text field.
    QSize field;
    friend bool operator==(const QuestionLook&, const QuestionLook&) = default;
};

// Lets GoogleTest print a look in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const QuestionLook& look)
{
    out << look.size.width() << "x" << look.size.height() << " field " << look.field.width() << "x"
        << look.field.height() << " text";
    for (const double size : look.textSizes)
        out << ' ' << size;
    return out;
}

QuestionLook lookOf(QWidget* box)
{
    QuestionLook look;
    look.size = box->size();
    for (QWidget* w : box->findChildren<QWidget*>()) {
        // Children hidden within the box would add sizes that nobody sees. Asking relative to the
        // box ignores whether the box itself is on screen.
        if (!w->isVisibleTo(box))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            look.textSizes.append(Typeface::layoutSize(label->font()));
        else if (auto* button = qobject_cast<QPushButton*>(w))
            look.textSizes.append(Typeface::layoutSize(button->font()));
        else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            look.textSizes.append(Typeface::layoutSize(field->font()));
            look.field = field->size();
        }
    }
    // Sorting drops the order in which the children were found. Scaling every text by one factor
    // keeps the ascending order, so entry i at one type size still answers to entry i at another.
    std::sort(look.textSizes.begin(), look.textSizes.end());
    return look;
}

struct Question {
    // Names the question in the trace of a failure.
    const char* what;
    // Asks, and returns once the question is answered.
    std::function<void()> ask;
};

// Each entry opens its box through the function that asks it and drops the answer, since only the
// look matters here. Both the alerts and the prompts with a field are covered, and the ones that
// take a parent are given none.
const Question questions[] = {
    {"the save question", [] { (void)WorkspaceDialogBoxes::alert(question); }},
    {"the install prompt",
     [] {
         (void)WorkspaceDialogBoxes::askText({QStringLiteral("Install in the colour picker as"), QString(),
                                              QStringLiteral("Sea"), {QStringLiteral("Install"), QStringLiteral("Cancel")}});
     }},
    {"the folder's rename", [] { (void)LocationRow::askNickname()(nullptr, QStringLiteral("Studio")); }},
    {"the reset question", [] { (void)GeneralPane::askReset()(nullptr); }},
    {"the Bench's clear question",
     [] {
         (void)askDestructive(Bench::Question{QStringLiteral("Clear the Bench?"), QStringLiteral("Its colours go."),
                                              QStringLiteral("Clear"), QStringLiteral("Cancel")});
     }},
};

// Asks `q` and looks at it once shown, then again after `meanwhile` (a
// change of type size while it is open), and answers it with Escape.
std::pair<QuestionLook, QuestionLook> askAndLook(const Question& q, const std::function<void()>& meanwhile = {})
{
    // Filled by the lambda while q.ask() blocks, so both looks are complete by the time it
    // returns. Without a `meanwhile` the second look is taken straight after the first.
    std::pair<QuestionLook, QuestionLook> looks;
    whenShown([&](QWidget* box) {
        QTRY_VERIFY(box->isVisible());
        // Runs the events still waiting once the box is visible, so that its layout has settled
        // before it is measured.
        QTest::qWait(0);
        looks.first = lookOf(box);
        if (meanwhile) {
            meanwhile();
            // Lets the new fonts and the layout they call for reach the box before the second
            // look.
            QCoreApplication::processEvents();
        }
        looks.second = lookOf(box);
        // Escape answers every kind of question here, which ends the box's loop and lets ask()
        // return.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    q.ask();
    return looks;
}

class QuestionTypeSize : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts and the following of the type size are set up before any box opens. The preference
        // is shared by the process, so it is set to regular both before and after each test.
        Typeface::registerFonts();
        TypeSizeFollowing::install();
        Preferences::shared().setTypeSize(TypeSize::regular);
    }
    void TearDown() override { Preferences::shared().setTypeSize(TypeSize::regular); }
};

} // namespace

// Every question, prompt and dialog is drawn at the chosen type size: at
// Largest its text is 1.3 times as large and the box grows with it; a change
// of type size while it is open gives what it shows opened at that size.
TEST_F(QuestionTypeSize, EveryQuestionTakesTheTypeSizeWhenOpenedAndWhileOpen)
{
    // Each question is asked four times: opened at regular, opened at Largest, enlarged while
    // open, and reduced while open. The first two looks are the measure for the other two.
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        Preferences::shared().setTypeSize(TypeSize::regular);
        const QuestionLook regular = askAndLook(q).first;
        Preferences::shared().setTypeSize(TypeSize::largest);
        const QuestionLook largest = askAndLook(q).first;
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(regular.textSizes.isEmpty());
        ASSERT_EQ(regular.textSizes.size(), largest.textSizes.size());
        for (qsizetype i = 0; i < regular.textSizes.size(); ++i)
            EXPECT_NEAR(largest.textSizes[i], regular.textSizes[i] * 1.3, 0.01) << "text " << i;
        // The face of every label in the app, not the system's small one.
        EXPECT_GE(regular.textSizes.front(), 13 - 0.01);
        // Buttons keep the style's least width, which may set the box's width.
        EXPECT_GE(largest.size.width(), regular.size.width()) << regular << " / " << largest;
        // The height has to grow strictly, as taller lines always need room, while the width may
        // stay the same.
        EXPECT_GT(largest.size.height(), regular.size.height()) << regular << " / " << largest;
        if (!regular.field.isEmpty()) {
            // The prompt's least field width of 240 grows with the text: 240 × 1.3 = 312.
            EXPECT_GE(largest.field.width(), 312);
            EXPECT_GT(largest.field.height(), regular.field.height());
        }

        // Back to regular, as the look at Largest above left the preference there.
        Preferences::shared().setTypeSize(TypeSize::regular);
        const auto [before, live] = askAndLook(q, [] { Preferences::shared().setTypeSize(TypeSize::largest); });
        EXPECT_EQ(before, regular);
        EXPECT_EQ(live, largest) << "larger while open";
        // Opens at Largest because the previous question changed the preference while it was open
        // and nothing has set it back.
        const auto [was, back] = askAndLook(q, [] { Preferences::shared().setTypeSize(TypeSize::regular); });
        EXPECT_EQ(was, largest);
        EXPECT_EQ(back, regular) << "back to Default while open";
    }
}

// The save panel opens wide enough for its list's columns at either type
// size: each column as wide as its heading and what Qt takes as its widest
// entry, and the list as wide as its columns.
TEST_F(QuestionTypeSize, TheSavePanelOpensWideEnoughForItsColumns)
{
    QTemporaryDir folder;
    WorkspaceDialogs::SavePanel panel;
    panel.folder = folder.path();
    panel.name = QStringLiteral("Ocean Study.ase");
    panel.formats = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    panel.format = ExportFormat::ase;
    panel.message = QStringLiteral("Other applications open these as palettes.");
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        SCOPED_TRACE(int(size));
        // An ASSERT inside the lambda leaves only the lambda, so this flag shows that the checks
        // ran to their end.
        bool looked = false;
        whenShown([&](QWidget* box) {
            QTRY_VERIFY(box->isVisible());
            QTest::qWait(0);
            auto* tree = box->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_TRUE(tree);
            QHeaderView* header = tree->header();
            // Measured with the list's own font, so the widths asked for grow with the type size.
            const QFontMetrics metrics(tree->font());
            // Sample entries for the Size and Type columns, 1 and 2, hence the index i - 1 below.
            const QString widest[] = {QStringLiteral("128.88 GB"), QStringLiteral("mp3Folder")};
            int shown = 0;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                ++shown;
                EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << "heading " << i;
                if (i == 1 || i == 2) {
                    // Strictly wider than the bare text, since an entry is drawn with some margin
                    // around it.
                    EXPECT_GT(header->sectionSize(i), metrics.horizontalAdvance(widest[i - 1])) << "column " << i;
                }
            }
            EXPECT_GE(shown, 4) << "name, size, type and date";
            // No column lies beyond the list's edge, unless the panel is as wide as its screen.
            const int room = box->screen()->availableGeometry().width();
            // A panel already as wide as the screen cannot grow further, so its columns may then
            // run past the edge.
            if (box->frameGeometry().width() < room - 1) {
                // The header's length is the sum of its columns; within the viewport's width,
                // nothing has to be scrolled sideways.
                EXPECT_LE(header->length(), tree->viewport()->width()) << "panel " << box->width() << " of " << room;
            }
            looked = true;
            // Cancels the panel so that chooseSaveFile returns and the next type size can be
            // tried.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        (void)WorkspaceDialogBoxes::chooseSaveFile(panel);
        EXPECT_TRUE(looked);
    }
}

// What the save panel lists fits its Size, Type and Date columns as it
// opens: a palette file's kind as the desktop names it ("plain text
// document" for a GIMP palette, where Qt's own sample is "mp3Folder"), its
// size and its date, for each format, at either type size.
TEST_F(QuestionTypeSize, TheSavePanelsColumnsHoldWhatItLists)
{
    QTemporaryDir folder;
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // One file for each format, so that whichever format is chosen, its filter leaves exactly one
    // of the three in the list.
    write(QStringLiteral("Sea.gpl"), QByteArrayLiteral("GIMP Palette\nName: Sea\n#\n  0  51 102\tDeep\n"));
    write(QStringLiteral("Sea.ase"), QByteArray::fromHex("41534546000100000000000000"));
    write(QStringLiteral("Sea.clr"), QByteArray::fromHex("62706c6973743030d4000000000000"));
    // Folders are listed whatever the filter, which makes two rows with the one matching file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Older")));
    WorkspaceDialogs::SavePanel panel;
    panel.folder = folder.path();
    panel.formats = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    panel.message = QStringLiteral("Other applications open these as palettes.");
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        for (const ExportFormat format : panel.formats) {
            panel.format = format;
            // The name's extension goes with the format, as it would when a palette is exported.
            panel.name = QStringLiteral("Ocean Study.") + ExportFormats::fileExtension(format);
            SCOPED_TRACE(ExportFormats::fileExtension(format).toStdString() + " at " + std::to_string(int(size)));
            // Starts at false for every format and size, so a pass that looked at nothing cannot
            // borrow the result of an earlier one.
            bool looked = false;
            whenShown([&](QWidget* box) {
                auto* tree = box->findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_TRUE(tree);
                // The folder and the file of the format, once read.
                QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 2);
                QHeaderView* header = tree->header();
                // Starts after the name column, whose entries are not held to this rule.
                for (int column = 1; column < header->count(); ++column) {
                    if (header->isSectionHidden(column))
                        continue;
                    for (int row = 0; row < 2; ++row) {
                        // Taken under the list's root index, because the model is a tree of
                        // folders and its top level is not the folder shown.
                        const QModelIndex index = tree->model()->index(row, column, tree->rootIndex());
                        // The hint is the width the list wants for this very entry, at its current
                        // font, so a narrower column would cut the text short.
                        EXPECT_GE(header->sectionSize(column), tree->sizeHintForIndex(index).width())
                            << "column " << column << " cuts \"" << index.data().toString().toStdString() << "\"";
                    }
                }
                looked = true;
                QTest::keyClick(box, Qt::Key_Escape);
            });
            (void)WorkspaceDialogBoxes::chooseSaveFile(panel);
            EXPECT_TRUE(looked);
        }
    }
}
