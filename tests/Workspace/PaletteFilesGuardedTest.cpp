// A palette file is not written over unasked: a cut palette, a file changed
// outside, read-only or read only in part; a refused write says why, and a
// stopped save's leftovers are cleared.
#include "KeptFixture.h"

#include "Workspace/ExportRunner.h"
#include "Workspace/PaletteSaveAsPanel.h"

#include "../Services/ColourListBytes.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// More colours than a palette holds: the notice says how many were left out,
// and Save asks before it writes the shorter palette over the file.
TEST_F(Kept, ACutPaletteIsNotSavedOverItsFileUnasked)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300).toUtf8();
    writeBytes(file, bytes);
    AppState& state = loaded(file);
    EXPECT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches));
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 256 swatches from Big · 44 colours past the first 256 left out"));

    alertAnswers = {2}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Replace", "Cancel"}));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {0}; // Save As…
    state.savePalette();
    EXPECT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {1}; // Replace
    state.savePalette();
    EXPECT_EQ(PaletteFile::readNamed(file)->size(), AppState::maxSwatches);
    alerts.clear();
    state.savePalette(); // the file now holds the palette: no more question
    EXPECT_TRUE(alerts.empty());
}

// One colour left out is told as one.
TEST_F(Kept, OneColourLeftOutIsToldAsOne)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    writeBytes(file, gplOf(257).toUtf8());
    AppState& state = loaded(file);
    alertAnswers = {2};
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].informative, QStringLiteral("Replace writes these swatches over it and the other colour is "
                                                    "gone. Save As… keeps the original whole."));
}

// Save As onto the palette's own file asks what Save asks when the palette
// holds only the first 256 of the file's colours.
TEST_F(Kept, SaveAsOntoItsOwnCutFileAsksFirst)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300).toUtf8();
    writeBytes(file, bytes);
    AppState& state = loaded(file);

    alertAnswers = {2}; // Cancel
    saveChoice = WorkspaceDialogs::SaveChoice{file, ExportFormat::gpl};
    PaletteSaveAsPanel::run(state);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {1}; // Replace
    PaletteSaveAsPanel::run(state);
    EXPECT_EQ(PaletteFile::readNamed(file)->size(), AppState::maxSwatches);
    alerts.clear();
    state.savePalette(); // told once: the file holds the palette now
    EXPECT_TRUE(alerts.empty());

    // Save As elsewhere asks nothing: the original stays whole.
    writeBytes(file, bytes);
    AppState& again = loaded(file);
    again.saveAs(path(QStringLiteral("Small.gpl")), ExportFormat::gpl);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(readBytes(file), bytes);
    // ...and says again what the new file holds; once it holds the palette, nothing more is cut.
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Saved Small.gpl · “Big” holds 300 colours; this file holds the first 256"));
    again.saveAs(path(QStringLiteral("Smaller.gpl")), ExportFormat::gpl);
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved Smaller.gpl"));

    // An export says it too.
    AppState& exported = loaded(file);
    WorkspaceDialogs::shared().chooseExportFile = [this](const WorkspaceDialogs::ExportPanel&) {
        return std::optional(path(QStringLiteral("Big.json")));
    };
    const QString lastExport = Preferences::shared().lastExport();
    ExportRunner::run(ExportFormat::json, exported);
    Preferences::shared().setLastExport(lastExport);
    EXPECT_EQ(lastNotice(),
              QStringLiteral(
                  "Exported 256 swatches as JSON · “Big” holds 300 colours; this file holds the first 256"));
}

// A file changed by another program since it was read is not written over
// without a question; this program's own saves, from any window, are no change.
TEST_F(Kept, AnOutsideChangeIsNotOverwrittenUnasked)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    AppState& state = loaded(file);
    AppState& twin = loaded(file);
    const QByteArray outside("GIMP Palette\n1 2 3 From elsewhere\n");
    writeBytes(file, outside);
    state.addToPalette(blue);

    alertAnswers = {2};
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Sea.gpl” changed on disk since it was read."));
    EXPECT_EQ(readBytes(file), outside);
    EXPECT_TRUE(state.paletteIsDirty());

    alertAnswers = {1};
    state.savePalette();
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(twin.customPalette(), state.customPalette()); // took the save

    // The twin, edited now, saves over the file this program wrote: no question.
    alerts.clear();
    twin.addToPalette(white);
    twin.savePalette();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue, white}));
}

// A file marked read-only is never replaced, though its folder would let the
// new copy in: Save refuses it and offers Save As; the file stays as it was,
// on the same inode, still read-only.
TEST_F(Kept, AReadOnlyFileIsRefusedWithSaveAsOffered)
{
    const QString file = path(QStringLiteral("sunset.gpl"));
    writeBytes(file, sunset.toUtf8());
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t before = inode();
    AppState& state = loaded(file);
    state.setSelectedSwatch(0);
    state.removeSelectedSwatch();
    const QString loadedNotice = lastNotice();

    alertAnswers = {1}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("You may not change “sunset.gpl”."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Cancel"}));
    EXPECT_TRUE(savePanels.empty());
    alertAnswers = {0}; // Save As…
    state.savePalette();
    EXPECT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(readBytes(file), sunset.toUtf8());
    EXPECT_EQ(inode(), before);
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(lastNotice(), loadedNotice) << "no notice claims a save";

    // Save As onto it, and an export over it, are refused in the system's words.
    state.saveAs(file, ExportFormat::gpl);
    EXPECT_EQ(lastNotice(), QStringLiteral("The file “sunset.gpl” couldn’t be saved: ") +
                                QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(readBytes(file), sunset.toUtf8());
}

// A file read only in part (damage stopped the reader) is not written back
// over itself unasked, by Save or by Save As onto it; the load says so.
TEST_F(Kept, AFileReadOnlyInPartIsNotSavedOverItselfUnasked)
{
    const QString file = copied(QStringLiteral("overlong-name.ase"));
    const QByteArray bytes = readBytes(file);
    AppState& state = loaded(file);
    EXPECT_EQ(state.customPalette().size(), 8u);
    EXPECT_TRUE(lastNotice().contains(QStringLiteral(" · only part of the file could be read")))
        << lastNotice().toStdString();

    alertAnswers = {2}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Only part of “overlong-name.ase” could be read."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Replace", "Cancel"}));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {2};
    state.saveAs(file, ExportFormat::ase);
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(readBytes(file), bytes);

    // Replace keeps every swatch that was read, as it was read.
    const auto swatches = PaletteFile::readNamed(file);
    alertAnswers = {1};
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved overlong-name.ase"));
    const auto back = PaletteFile::readNamed(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), swatches->size());
    for (qsizetype i = 0; i < back->size(); ++i) {
        EXPECT_EQ((*back)[i].color, (*swatches)[i].color) << i;
        EXPECT_EQ((*back)[i].name, (*swatches)[i].name) << i;
    }
    alerts.clear();
    state.savePalette(); // the file now holds all there is
    EXPECT_TRUE(alerts.empty());

    // A colour list with an entry this system cannot read (a pattern).
    const QString clr = path(QStringLiteral("pattern.clr"));
    const QByteArray list = ColourListBytes::olderForms({
        {"Red", {{"NSColorSpace", "2"}, {"NSRGB", "1 0 0"}}},
        {"Tiles", {{"NSColorSpace", "10"}}},
    });
    writeBytes(clr, list);
    AppState& patterned = loaded(clr);
    EXPECT_EQ(patterned.customPalette().size(), 1u);
    EXPECT_TRUE(lastNotice().contains(QStringLiteral("only part"))) << lastNotice().toStdString();
    alertAnswers = {2};
    patterned.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Only part of “pattern.clr” could be read."));
    EXPECT_EQ(readBytes(clr), list);
}

// A write the system refuses part-way (here: past the largest file size
// allowed, as a full disk refuses it) is reported in the system's own words,
// and the file stays as it was.
TEST_F(Kept, AWriteRefusedPartWayGivesTheSystemsReason)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QByteArray before = readBytes(file);
    AppState& state = loaded(file);
    for (int i = 0; i < 40; ++i)
        state.addToPalette(TvColor(i / 40.0, 0.5, 0.25, 1));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    state.savePalette();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(lastNotice(), QStringLiteral("The file “Sea.gpl” couldn’t be saved: ") +
                                QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(state.paletteIsDirty());
}

// Copies a save leaves behind when stopped between its last two steps are
// removed by the next save of that file; other files, and a copy another
// save is still writing (it holds it locked), stay.
TEST_F(Kept, ASaveRemovesItsOwnStaleCopies)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QString stale = file + QStringLiteral(".tavelo-Ab12Cd");
    const QString fresh = file + QStringLiteral(".tavelo-Zz98Yy");
    const QStringList notOurs{file + QStringLiteral(".backup"), file + QStringLiteral(".tavelo-notes"),
                              path(QStringLiteral("Other.gpl.tavelo-Ab12Cd"))};
    for (const QString& f : QStringList{stale, fresh} + notOurs) {
        writeBytes(f, readBytes(file));
        if (f != fresh)
            age(f, 3600);
    }
    const int writer = ::open(QFile::encodeName(fresh).constData(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    AppState& state = loaded(file);
    state.addToPalette(blue);
    state.savePalette();
    ::close(writer);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));
    for (const QString& f : notOurs)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Nothing of this save is left beside the file.
    EXPECT_EQ(QDir(folder->path()).entryList({QStringLiteral("Sea.gpl.tavelo-*")}, QDir::Files),
              QStringList({QStringLiteral("Sea.gpl.tavelo-notes"), QStringLiteral("Sea.gpl.tavelo-Zz98Yy")}));
}
