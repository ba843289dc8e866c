// What a user has is kept or told: a palette holds at most 256 colours by
// every path, an export onto the palette's own file asks as Save As does,
// an install says which names it changed, and a stopped save's copy is not
// lost unsaid.
#include "KeptFixture.h"

#include "Services/PaletteStore.h"
#include "Workspace/AppUndo.h"
#include "Workspace/ExportRunner.h"
#include "Workspace/PastedColours.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

std::vector<TvColor> greys(int count, int offset = 0)
{
    std::vector<TvColor> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back((i + offset) % 256 / 255.0, (i + offset) / 256 / 255.0, 0.5, 1);
    return out;
}

// The colour lines a GIMP palette's bytes hold.
int colourLines(const QByteArray& bytes)
{
    int count = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        count += !trimmed.isEmpty() && trimmed.front() >= '0' && trimmed.front() <= '9';
    }
    return count;
}

} // namespace

class Limit : public Kept {
protected:
    // A clean palette of `count` colours from a GIMP file.
    AppState& holding(int count)
    {
        const QString file = path(QStringLiteral("Big.gpl"));
        writeBytes(file, gplOf(count).toUtf8());
        return loaded(file);
    }
    QUrl quadrants()
    {
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, 32, 32, Qt::red);
        p.fillRect(32, 0, 32, 32, Qt::green);
        p.fillRect(0, 32, 32, 32, Qt::blue);
        p.fillRect(32, 32, 32, 32, Qt::yellow);
        p.end();
        const QString file = path(QStringLiteral("quad.png"));
        EXPECT_TRUE(image.save(file, "PNG"));
        return QUrl::fromLocalFile(file);
    }
    // The colours the workspace record holds, read from the text it is stored as.
    static qsizetype recorded(const AppState& state)
    {
        const auto json = state.currentStored().encode();
        if (!json)
            return -1;
        return QJsonDocument::fromJson(*json).object().value(QStringLiteral("customPalette")).toArray().size();
    }
};

// Every path that adds colours keeps the palette at 256 and tells, at that
// moment, how many were left out; the record and the saved file hold 256.
TEST_F(Limit, EveryPathThatAddsColoursStopsAt256AndTells)
{
    struct Row {
        const char* label;
        int before;
        std::function<void(AppState&)> add;
        QString notice;
    };
    const std::vector<Row> rows = {
        {"a picture added", 254,
         [this](AppState& s) {
             alertAnswers = {0}; // Add to Palette
             s.loadImage(quadrants());
             endNestedLoops();
         },
         QStringLiteral("Added 2 colours from quad.png · 2 colours past the first 256 left out")},
        {"a list added", 254, [](AppState& s) { s.addAllToPalette(greys(5, 1000), {}); },
         QStringLiteral("Added 2 to the palette · 3 colours past the first 256 left out")},
        {"the bands added", 255,
         [](AppState& s) {
             s.setMode(HarmonyMode::triadic);
             s.setFirst(TvColor{0.9, 0.4, 0.1, 1});
             s.setShadesPerAnchor(5);
             s.enterPaletteBuilder();
         },
         QStringLiteral("Added 1 swatches to the palette · 14 colours past the first 256 left out")},
        {"pasted into an empty palette", 0,
         [](AppState& s) {
             QStringList lines;
             for (const TvColor& c : greys(300))
                 lines << c.hex();
             s.setMode(HarmonyMode::paletteBuilder);
             PastedColours::apply(s, lines.join(u'\n'));
         },
         QStringLiteral("Added 256 colours · 44 colours past the first 256 left out")},
        // One colour more is refused, and said so.
        {"one more from the tray or the Bench", 256, [](AppState& s) { s.addToPalette(TvColor(0.1, 0.9, 0.3, 1)); },
         QStringLiteral("The palette is full at 256")},
        {"a blank swatch", 256, [](AppState& s) { s.addBlankSwatch(false); },
         QStringLiteral("The palette is full at 256")},
        // The question says the palette is full, and its default adds nothing.
        {"a picture added to a full palette", 256,
         [this](AppState& s) {
             alerts.clear();
             s.loadImage(quadrants());
             endNestedLoops();
             ASSERT_EQ(alerts.size(), 1u);
             EXPECT_EQ(alerts[0].message, QStringLiteral("This palette is full at 256"));
             EXPECT_EQ(alerts[0].buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Cancel")}));
             EXPECT_EQ(alerts[0].defaultButton, 1);
         },
         QString()},
    };
    for (const Row& row : rows) {
        AppState& state = row.before > 0 ? holding(row.before) : make();
        notices.clear();
        row.add(state);
        EXPECT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches)) << row.label;
        EXPECT_EQ(state.paletteSwatchIDs().size(), std::size_t(AppState::maxSwatches)) << row.label;
        EXPECT_TRUE(lastNotice().startsWith(row.notice)) << row.label << ": " << lastNotice().toStdString();
        EXPECT_EQ(recorded(state), AppState::maxSwatches) << row.label;
        if (state.imageSource()) {
            for (const auto& found : state.imageSource()->found) {
                const auto& ids = state.paletteSwatchIDs();
                EXPECT_NE(std::find(ids.begin(), ids.end(), found.swatchID), ids.end()) << row.label;
            }
        }
        // Undo and redo bring back only what the palette held.
        AppUndo::shared().undo();
        AppUndo::shared().redo();
        EXPECT_LE(state.customPalette().size(), std::size_t(AppState::maxSwatches)) << row.label;
    }

    // A save writes what the palette holds, no more.
    AppState& picture = holding(254);
    alertAnswers = {0};
    picture.loadImage(quadrants());
    endNestedLoops();
    alertAnswers = {1}; // Replace, should the save ask
    picture.savePalette();
    EXPECT_EQ(colourLines(readBytes(path(QStringLiteral("Big.gpl")))), 256);
}

// A picture's colours on a palette at 256: one more colour from it, or a pin,
// would push out one the palette shows (a colour of the picture among them):
// refused, and said so.
TEST_F(Limit, APictureAtTheLimitSwapsNoColourForAnother)
{
    AppState& state = holding(252);
    alertAnswers = {0}; // Add to Palette
    state.loadImage(quadrants());
    endNestedLoops();
    ASSERT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches));
    const auto colours = state.customPalette();
    const auto ids = state.paletteSwatchIDs();
    const qint64 count = state.extractionCount();
    notices.clear();
    state.setExtractionCount(count + 1);
    endNestedLoops();
    EXPECT_EQ(state.customPalette(), colours);
    EXPECT_EQ(state.paletteSwatchIDs(), ids);
    EXPECT_EQ(state.extractionCount(), count);
    EXPECT_EQ(lastNotice(), QStringLiteral("The palette is full at 256"));
    notices.clear();
    state.addPin(QPointF(0.2, 0.2), std::nullopt);
    EXPECT_EQ(state.customPalette(), colours);
    EXPECT_EQ(lastNotice(), QStringLiteral("The palette is full at 256"));
    // Fewer is still free.
    state.setExtractionCount(count - 1);
    endNestedLoops();
    EXPECT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches - 1));
}

// A record written with more than 256 colours comes back cut, and says so.
TEST_F(Limit, ARestoredRecordPastTheLimitIsCutAndTold)
{
    QJsonArray colours;
    for (const TvColor& c : greys(261))
        colours.append(QJsonObject{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", 1}});
    const QJsonObject json{{"stepCount", 5}, {"blendSpace", "sRGB"}, {"mode", "paletteBuilder"},
                           {"customPalette", colours}};
    const auto decoded = AppState::Stored::decode(QJsonDocument(json).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(decoded.record) << decoded.error.toStdString();
    AppState& state = make();
    notices.clear();
    state.apply(*decoded.record);
    EXPECT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches));
    EXPECT_EQ(state.paletteSwatchIDs().size(), std::size_t(AppState::maxSwatches));
    EXPECT_EQ(lastNotice(), QStringLiteral("5 colours past the first 256 left out"));
}

// An export onto the palette's own file asks what Save As onto it asks, and
// keeps what a save keeps; the panel proposes another name.
TEST_F(Kept, AnExportOntoItsOwnFileAsksAsSaveAsDoes)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300).toUtf8();
    writeBytes(file, bytes);
    AppState& state = loaded(file);
    std::vector<WorkspaceDialogs::ExportPanel> panels;
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel& panel) {
        panels.push_back(panel);
        return std::optional<QString>(file);
    };
    alertAnswers = {2}; // Cancel
    ExportRunner::run(ExportFormat::gpl, state);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].name, QStringLiteral("Big copy.gpl"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(readBytes(file), bytes);

    // Chosen in another format, the name still says GIMP Palette: the same question.
    alerts.clear();
    alertAnswers = {2}; // Cancel
    ExportRunner::run(ExportFormat::css, state);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(readBytes(file), bytes);

    // A header, columns and comments stay, as a save keeps them; the next
    // save finds no outside change.
    const QString header = path(QStringLiteral("header.gpl"));
    writeBytes(header, "GIMP Palette\nName: Header Name\nColumns: 4\n# Made by hand\n#\n255 128   0\tOrange\n");
    AppState& kept = loaded(header);
    kept.addToPalette(TvColor(0, 0, 1, 1));
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(header);
    };
    alerts.clear();
    ExportRunner::run(ExportFormat::gpl, kept);
    const QByteArray written = readBytes(header);
    EXPECT_TRUE(written.contains("Name: Header Name\nColumns: 4\n# Made by hand\n")) << written.toStdString();
    EXPECT_EQ(colourLines(written), 2);
    kept.addToPalette(TvColor(0, 1, 1, 1));
    kept.savePalette();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(colourLines(readBytes(header)), 3);
}

// Install says which names the colour picker holds otherwise, as Save As to
// a colour list does: a name met again numbered, nameless swatches named.
TEST_F(Kept, InstallSaysWhichNamesItChanged)
{
    const QString port = path(QStringLiteral("Port.gpl"));
    writeBytes(port, "GIMP Palette\nName: Port\n#\n 20  60 110\tHarbour\n 30  70 120\tHarbour\n"
                     "200  60  40\n 40 160  60\n230 200 120\n");
    AppState& state = loaded(port);
    const QString asList = path(QStringLiteral("Port.clr"));
    state.saveAs(asList, ExportFormat::clr);
    const QString saveAsTail = lastNotice().mid(QStringLiteral("Saved Port.clr").size());
    ASSERT_TRUE(saveAsTail.contains(QStringLiteral("Harbour 2"))) << lastNotice().toStdString();

    AppState& installing = loaded(port);
    ASSERT_TRUE(installing.savePaletteAs(QStringLiteral("Port")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved Port to the system colour picker") + saveAsTail);
    // The installed list's own bytes hold the names the notice gives.
    const QByteArray bytes = readBytes(PaletteStore::fileFor(QStringLiteral("Port")));
    const QString named = saveAsTail.section(QStringLiteral("went in as "), 1, 1).section(QStringLiteral(", and"), 0, 0);
    ASSERT_FALSE(named.isEmpty()) << saveAsTail.toStdString();
    for (const QString& name : named.split(QStringLiteral(", ")) + QStringList{QStringLiteral("Harbour 2")})
        EXPECT_TRUE(bytes.contains(name.toUtf8())) << name.toStdString();
}

// A copy a stopped save left beside the file is removed at the next opening
// when it holds what the file holds; else it is kept and named, and no later
// save removes it unsaid.
TEST_F(Kept, AStoppedSavesCopyIsToldNotLost)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QString same = file + QStringLiteral(".tavelo-Ab12Cd");
    const QString edit = file + QStringLiteral(".tavelo-Zz98Yy");
    writeBytes(same, readBytes(file));
    writeBytes(edit, "GIMP Palette\nName: Sea\n#\n255   0   0\n  0   0 255\n");
    age(same, 3600);
    age(edit, 3600);
    AppState& state = loaded(file);
    EXPECT_FALSE(QFile::exists(same));
    ASSERT_TRUE(QFile::exists(edit));
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 1 swatches from Sea · a save of “Sea.gpl” was stopped before it "
                                           "was done, and what it was writing is kept in “Sea.gpl.tavelo-Zz98Yy”"));
    state.addToPalette(TvColor(0, 1, 0, 1));
    state.savePalette();
    EXPECT_TRUE(QFile::exists(edit));
    EXPECT_EQ(readBytes(edit), QByteArray("GIMP Palette\nName: Sea\n#\n255   0   0\n  0   0 255\n"));

    // Restored at the next start, the workspace says it too.
    const auto decoded = AppState::Stored::decode(
        QStringLiteral(R"({"stepCount":5,"blendSpace":"sRGB","mode":"paletteBuilder","customPalette":)"
                       R"([{"r":1,"g":0,"b":0,"a":1}],"currentPaletteName":"Sea","currentPalettePath":"%1"})")
            .arg(file)
            .toUtf8());
    ASSERT_TRUE(decoded.record) << decoded.error.toStdString();
    AppState& restored = make();
    notices.clear();
    restored.apply(*decoded.record);
    EXPECT_EQ(lastNotice(), QStringLiteral("A save of “Sea.gpl” was stopped before it was done, and what it was "
                                           "writing is kept in “Sea.gpl.tavelo-Zz98Yy”"));
}

// A failed export names its file, as a failed save does.
TEST_F(Kept, AFailedExportNamesItsFile)
{
    AppState& state = loaded(writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red}));
    const QString missing = path(QStringLiteral("gone/new.ase"));
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(missing);
    };
    for (const ExportFormat format : {ExportFormat::ase, ExportFormat::clr}) {
        ExportRunner::run(format, state);
        EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("The file “new.ase” couldn’t be exported: ")))
            << lastNotice().toStdString();
        EXPECT_FALSE(QFile::exists(missing));
    }
}
