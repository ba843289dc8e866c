// The workspace's questions as real boxes: buttons in order, Escape, plain
// text, and the prompt's field.
#include "Views/Workspace/Frame/WorkspaceDialogBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the modal box once it is up.
void whenShown(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        act(QApplication::activeModalWidget());
    });
}

QPushButton* buttonTitled(QWidget* box, const QString& title)
{
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() == title)
            return b;
    }
    return nullptr;
}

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
            if (!label->text().isEmpty()) {
                shown << label->text();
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
        field->setText(QStringLiteral(" Tide "));
        buttonTitled(box, QStringLiteral("Duplicate"))->click();
    });
    EXPECT_EQ(WorkspaceDialogBoxes::askText(prompt), QStringLiteral(" Tide "));

    whenShown([](QWidget* box) { buttonTitled(box, QStringLiteral("Cancel"))->click(); });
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
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(name && types);
        EXPECT_EQ(name->text(), QStringLiteral("Ocean Study.ase"));
        ASSERT_EQ(types->count(), 3);
        EXPECT_EQ(types->itemText(1), QStringLiteral("GIMP Palette (*.gpl)"));
        types->setCurrentIndex(1);
        emit types->activated(1);
        EXPECT_EQ(name->text(), QStringLiteral("Ocean Study.gpl"));
        name->setText(QStringLiteral("Reef"));
        types->setCurrentIndex(2);
        emit types->activated(2);
        EXPECT_EQ(name->text(), QStringLiteral("Reef.clr"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, through the public slot
    });
    const auto choice = WorkspaceDialogBoxes::chooseSaveFile(panel);
    EXPECT_EQ(formatLabels, QStringList{QStringLiteral("Format:")});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, folder.path() + QStringLiteral("/Reef.clr"));
    EXPECT_EQ(choice->format, ExportFormat::clr);
}
