// "Save As…": the format a file or setting gives, the name field's extension
// following the format, and the save of exactly the path confirmed.
#include "FilesFixture.h"

#include "Workspace/PaletteSaveAsPanel.h"

using SaveAsPanel = FilesFixture;

// Only the last extension counts, in any letter case, so "Sea.ase.css" gives no format even though
// "ase" is in the name. "/p/.gpl" gives none either: the leading dot starts a hidden file's name,
// not an extension. No path in means no format out.
TEST(PaletteSaveAsPanel, FormatOfAPathIsItsExtensionAnyCase)
{
    struct Row {
        const char* path;
        std::optional<ExportFormat> format;
    };
    const std::vector<Row> rows = {
        {"/p/Sea.ase", ExportFormat::ase},  {"/p/Sea.ASE", ExportFormat::ase}, {"/p/Sea.Gpl", ExportFormat::gpl},
        {"/p/Sea.clr", ExportFormat::clr},  {"/p/Sea.json", std::nullopt},     {"/p/Sea", std::nullopt},
        {"/p/Sea.ase.css", std::nullopt},   {"/p/.gpl", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PaletteSaveAsPanel::format(QString::fromUtf8(row.path)), row.format) << row.path;
    EXPECT_EQ(PaletteSaveAsPanel::format(std::nullopt), std::nullopt);
    // The vectors are compared in order, so moving a format within the list fails this check as
    // much as dropping one.
    EXPECT_EQ(PaletteSaveAsPanel::formats(),
              (std::vector<ExportFormat>{ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr}));
}

// The last extension is replaced and earlier dots stay: "Reef.old.ase" changed to a colour list
// gives "Reef.old.clr". A dot at the very start is not taken for an extension, so ".hidden" gains
// ".gpl" instead of being replaced by it, and an empty name becomes the bare extension.
TEST(PaletteSaveAsPanel, AFormatChangeRewritesTheNamesExtension)
{
    struct Row {
        const char* name;
        ExportFormat format;
        const char* renamed;
    };
    const std::vector<Row> rows = {
        {"Sea.ase", ExportFormat::gpl, "Sea.gpl"},
        {"Reef", ExportFormat::clr, "Reef.clr"},
        {"Reef.old.ase", ExportFormat::clr, "Reef.old.clr"},
        {"Ocean Study.gpl", ExportFormat::ase, "Ocean Study.ase"},
        {".hidden", ExportFormat::gpl, ".hidden.gpl"},
        {"", ExportFormat::ase, ".ase"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PaletteSaveAsPanel::renamed(QString::fromUtf8(row.name), row.format), QString::fromUtf8(row.renamed))
            << row.name;
}

TEST_F(SaveAsPanel, ItStartsOnTheBoundFilesFormatElseTheLastOfferedExport)
{
    struct Row {
        const char* lastExport;
        ExportFormat format;
    };
    // "json" and "png" may be remembered from an export, but the panel does not offer them. They
    // fall back to ASE, as do an unknown word and an empty setting.
    const std::vector<Row> rows = {
        {"gpl", ExportFormat::gpl}, {"clr", ExportFormat::clr},  {"json", ExportFormat::ase},
        {"png", ExportFormat::ase}, {"junk", ExportFormat::ase}, {"", ExportFormat::ase},
    };
    AppState& untitled = make();
    untitled.setCustomPalette({red});
    for (const Row& row : rows) {
        Preferences::shared().setLastExport(QString::fromUtf8(row.lastExport));
        EXPECT_EQ(PaletteSaveAsPanel::initialFormat(untitled), row.format) << row.lastExport;
    }
    AppState& bound = loaded(writePalette(QStringLiteral("Sea.GPL"), ExportFormat::gpl, {red}));
    // The setting is made to differ from the bound file's format, so the GPL expected below can
    // come only from the file.
    Preferences::shared().setLastExport(QStringLiteral("clr"));
    PaletteSaveAsPanel::run(bound);
    ASSERT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(savePanels[0].format, ExportFormat::gpl);
    // The extension is written as the format spells it: the file on disk is "Sea.GPL", the
    // proposal "Sea.gpl".
    EXPECT_EQ(savePanels[0].name, QStringLiteral("Sea.gpl"));
    EXPECT_EQ(savePanels[0].folder, folder->path());
    EXPECT_EQ(savePanels[0].message, QStringLiteral("Other applications open these as palettes. Save into a watched "
                                                    "folder and it appears in the Library."));
    EXPECT_EQ(Preferences::shared().lastExport(), QStringLiteral("clr")) << "the panel never writes it";
    // Preferences are shared by the whole process, so a value left at "clr" would reach tests that
    // run later.
    Preferences::shared().setLastExport(QStringLiteral("ase"));
}

TEST_F(SaveAsPanel, ItSavesExactlyThePathThePanelConfirmed)
{
    // Found here: "Sea.ase" saved as GIMP became "Sea.ase.gpl", beside a file
    // the panel never asked about.
    AppState& state = make();
    state.setCustomPalette({red, blue});
    // The name says ASE and the list says GIMP. The save must keep the confirmed path and settle
    // the conflict by changing the format, not the name.
    saveChoice = WorkspaceDialogs::SaveChoice{path(QStringLiteral("Sea.ase")), ExportFormat::gpl};
    PaletteSaveAsPanel::run(state);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Sea.ase.gpl"))));
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("Sea.ase"))));
    // and what the name says it is: GIMP text in Sea.ase could not be read back.
    EXPECT_TRUE(readBytes(path(QStringLiteral("Sea.ase"))).startsWith("ASEF"));
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(path(QStringLiteral("Sea.ase"))));

    // With no choice set, the panel answers as if cancelled. The notices of the first save are
    // cleared so that the check below sees only the second run.
    saveChoice.reset();
    notices.clear();
    PaletteSaveAsPanel::run(state);
    EXPECT_TRUE(notices.empty()) << "a cancelled panel writes and shows nothing";
}

TEST_F(SaveAsPanel, ItProposesAFileNameNeverAPathAndThatNameSaves)
{
    // Found here: a palette named "Sea/Sky" (as other programs write names)
    // proposed "Sea/Sky.ase", a file in a folder "Sea" that is not there.
    struct Row {
        const char* palette;
        const char* proposed;
    };
    // The slash alone is replaced. In "../up" the dots stay, but without a slash "..-up.ase" is a
    // plain file name and cannot lead out of the folder.
    const std::vector<Row> rows = {
        {"Sea/Sky", "Sea-Sky.ase"},
        {"/", "-.ase"},
        {"../up", "..-up.ase"},
        {"Été ☀️ / Ombre", "Été ☀️ - Ombre.ase"},
    };
    auto& d = WorkspaceDialogs::shared();
    // This takes the place of the fixture's own answer, so it has to record the panel itself. It
    // joins the proposed name to the test folder unchanged: a slash left in the name would point
    // into a folder that does not exist, and the file check below would fail.
    d.chooseSaveFile = [this](const WorkspaceDialogs::SavePanel& p) {
        savePanels.push_back(p);
        return std::optional(WorkspaceDialogs::SaveChoice{path(p.name), p.format}); // Save as proposed
    };
    for (const Row& row : rows) {
        const QString name = QString::fromUtf8(row.palette);
        AppState& state = make();
        state.setCustomPalette({red, blue});
        state.setCurrentPaletteName(name);
        // Cleared for each row, so that index 0 is this row's panel and the count of one holds.
        savePanels.clear();
        notices.clear();
        PaletteSaveAsPanel::run(state);
        ASSERT_EQ(savePanels.size(), 1u) << row.palette;
        EXPECT_EQ(savePanels[0].name, QString::fromUtf8(row.proposed)) << row.palette;
        const QString file = path(QString::fromUtf8(row.proposed));
        ASSERT_TRUE(QFileInfo::exists(file)) << row.palette;
        // Reading the file back shows that the proposed name also carries an extension that the
        // reader accepts, not just that some file was made.
        const auto written = PaletteFile::readNamed(file);
        ASSERT_TRUE(written) << row.palette;
        EXPECT_EQ(written->size(), 2) << row.palette;
        EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(file)) << row.palette;
    }
}
