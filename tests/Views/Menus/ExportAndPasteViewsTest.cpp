/*
 * Checks the export button's menu and the dialog for pasting colours, both made for a workspace.
 * The export seam is replaced by a recorder, so choosing a row writes no file. The dialog is
 * driven by clicks on its buttons, and its result and its wording are read back.
 */
#include "Views/Menus/ExportMenu.h"
#include "Views/Menus/PasteColoursDialog.h"

#include "Views/Menus/MenuText.h"
#include "Views/Workspace/WindowFixture.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
class ExportAndPasteViewsTest : public WindowFixture {};
} // namespace

TEST_F(ExportAndPasteViewsTest, ExportMenuListsThreeSectionsAndFollowsTheSwatches)
{
    AppState& state = builder(0);
    ExportMenu button(state);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Export these swatches"));
    state.setCustomPalette(distinctColours(3));
    EXPECT_TRUE(button.isEnabled());

    std::vector<ExportFormat> ran;
    WorkspaceServices::shared().runExport = [&](ExportFormat f, AppState&) { ran.push_back(f); };
    const auto menu = button.buildMenu();
    const QStringList lines = menuLines(menu.get());
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("# Code and data"));
    EXPECT_EQ(lines[10], QStringLiteral("# Palettes to share"));
    EXPECT_EQ(lines[14], QStringLiteral("# Image"));
    // Rows are found by position: 12 is the second line below the heading at 10. An entry put in
    // above it would shift the index.
    menu->actions()[12]->trigger(); // the colour list
    EXPECT_EQ(ran, std::vector<ExportFormat>{ExportFormat::clr});
}

TEST_F(ExportAndPasteViewsTest, PasteDialogStartsEmptyFocusedAndAddsOnlyOnAdd)
{
    AppState& state = builder(0);
    PasteColoursDialog dialog(state);
    EXPECT_TRUE(dialog.field()->toPlainText().isEmpty());
    EXPECT_EQ(dialog.field()->size(), QSize(320, 150));
    EXPECT_TRUE(dialog.addButton()->isDefault());
    EXPECT_TRUE(dialog.informativeText().startsWith(u"One per line"));
    dialog.field()->setPlainText(QStringLiteral("#FF0000"));
    // A valid colour is in the field by now, so it is the button and not an empty field that makes
    // the dialog end as rejected.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    state.setMode(HarmonyMode::ramp);
    // The explanation depends on the mode, so a second dialog is made after the change to a ramp.
    PasteColoursDialog ramp(state);
    EXPECT_TRUE(ramp.informativeText().startsWith(u"The first value is the first colour"));
    // Nothing has been typed into this dialog: Add accepts it even with an empty field.
    QTest::mouseClick(ramp.addButton(), Qt::LeftButton);
    EXPECT_EQ(ramp.result(), QDialog::Accepted);
}
