// Palettes from pictures: loading, the question, re-extraction, pins and
// putting the picture away, with pictures made here.
#include "FilesFixture.h"

#include <QImage>
#include <QPainter>

using Picture = FilesFixture;

namespace {

// `count` vertical stripes of distinct, well separated colours.
QImage stripes(int count, int width = 320, int height = 40)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < count; ++i) {
        // The hue walks round the circle in equal parts while saturation and value alternate,
        // which keeps neighbours apart: of 12 stripes, stripe 1 has hue 30 and full saturation,
        // stripe 2 hue 60 and saturation 140.
        const QColor c = QColor::fromHsv((i * 360 / count) % 360, i % 2 ? 255 : 140, i % 3 ? 255 : 160);
        // Both edges come from the same integer division, so the stripes meet without a gap: with
        // 12 in 320 pixels, stripe 0 covers 0 to 25, and stripe 1 starts at 26 and is 27 wide.
        p.fillRect(QRect(i * width / count, 0, (i + 1) * width / count - i * width / count, height), c);
    }
    return image;
}

// Red and green on top, blue and yellow below, as four equal areas. The pin tests rely on the
// places: (0.1, 0.1) is red, (0.6, 0.1) green and (0.9, 0.9) yellow.
QImage quadrants()
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 32, Qt::red);
    p.fillRect(32, 0, 32, 32, Qt::green);
    p.fillRect(0, 32, 32, 32, Qt::blue);
    p.fillRect(32, 32, 32, 32, Qt::yellow);
    return image;
}

} // namespace

// Adds a way to store a generated image as a file and to read the picture's colours and identities
// in their order. The palette holds those same values, so the tests compare the two lists
// directly; both readers need a picture to be loaded.
class PictureFlow : public Picture {
protected:
    QUrl picture(const QString& name, const QImage& image)
    {
        const QString file = path(name);
        // PNG loses nothing, so the colours read back are those painted.
        EXPECT_TRUE(image.save(file, "PNG"));
        return QUrl::fromLocalFile(file);
    }
    static std::vector<QUuid> foundIDs(const AppState& state)
    {
        std::vector<QUuid> out;
        for (const auto& c : state.imageSource()->found)
            out.push_back(c.swatchID);
        return out;
    }
    static std::vector<TvColor> foundColours(const AppState& state)
    {
        std::vector<TvColor> out;
        for (const auto& c : state.imageSource()->found)
            out.push_back(c.color);
        return out;
    }
};

TEST_F(PictureFlow, APictureFillsAnEmptyPaletteWithoutAsking)
{
    AppState& state = make();
    windows[&state] = 2;
    // A mode and a name are set so that the picture can be seen to reset both.
    state.setMode(HarmonyMode::triadic);
    state.setCurrentPaletteName(QStringLiteral("Before"));
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    ASSERT_TRUE(state.imageSource());
    EXPECT_TRUE(alerts.empty());
    const auto& source = *state.imageSource();
    EXPECT_EQ(source.name, QStringLiteral("quad.png"));
    // 5 is the number asked for and not the number found; the picture has only four colours, so
    // found stops at 4.
    EXPECT_EQ(source.count, 5);
    EXPECT_EQ(source.emphasis, ImagePalette::Emphasis::dominant);
    EXPECT_LE(source.found.size(), 5u);
    EXPECT_EQ(source.found.size(), 4u) << "four colours in the picture";
    // 64 by 64 is under the preview limit of 1600, so nothing is scaled.
    EXPECT_EQ(source.preview.size(), source.image.size());
    EXPECT_EQ(state.customPalette(), foundColours(state));
    // Palette and picture share one identity per colour, which lets the pins follow later edits of
    // the swatches.
    EXPECT_EQ(state.paletteSwatchIDs(), foundIDs(state));
    const auto ids = foundIDs(state);
    EXPECT_EQ(state.pinSwatchIDs(), std::set<QUuid>(ids.begin(), ids.end()));
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    EXPECT_FALSE(state.currentPaletteName());
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(lastNotice(), QStringLiteral("Extracted 4 colours from quad.png"));
    EXPECT_EQ(notices.back().window, 2);
    EXPECT_EQ(AppUndo::shared().entries().size(), 1u);
}

TEST_F(PictureFlow, TheQuestionCountsOneColourInTheSingular)
{
    AppState& state = loaded(writePalette(QStringLiteral("One.gpl"), ExportFormat::gpl, {white}, {std::nullopt}));
    // No answer is scripted, which counts as Cancel; only the wording of the question matters
    // here.
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].informative, QStringLiteral("There is already 1 colour here. It can stay, with the "
                                                    "ones from this picture after it."));
}

// A picture of one colour gives one colour, told in the singular, into an
// empty palette and after one that has colours.
TEST_F(PictureFlow, TheNoticeCountsOneColourInTheSingular)
{
    QImage plain(32, 32, QImage::Format_RGB32);
    plain.fill(QColor(200, 40, 90));
    AppState& fresh = make();
    fresh.loadImage(picture(QStringLiteral("plain.png"), plain));
    ASSERT_TRUE(fresh.imageSource());
    ASSERT_EQ(fresh.imageSource()->found.size(), 1u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Extracted 1 colour from plain.png"));

    AppState& kept = loaded(writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {white, black}));
    // Answers are indices into the question's buttons: 0 adds and 1 replaces.
    alertAnswers = {0};
    kept.loadImage(picture(QStringLiteral("plain.png"), plain));
    // The answer is acted on only after nested loops have ended, so the palette is still unchanged
    // before this call.
    endNestedLoops();
    ASSERT_EQ(kept.customPalette().size(), 3u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 1 colour from plain.png"));
}

TEST_F(PictureFlow, AddToPaletteKeepsEverySwatchBeforeThePicturesColours)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {white, black},
                                      {QStringLiteral("Foam"), std::nullopt});
    AppState& state = loaded(file);
    const auto ids = state.paletteSwatchIDs();
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Add quad.png to this palette?"));
    EXPECT_EQ(alerts[0].informative,
              QStringLiteral("There are already 2 colours here. They can stay, with the "
                             "ones from this picture after them."));
    EXPECT_EQ(alerts[0].buttons, (QStringList{QStringLiteral("Add to Palette"), QStringLiteral("Replace"),
                                              QStringLiteral("Cancel")}));
    // No answer scripted: Cancel. Nothing happens, nothing is recorded.
    EXPECT_FALSE(state.imageSource());
    // Counted after the cancelled load, so the one step found later belongs to the accepted one.
    const auto stepsBefore = AppUndo::shared().entries().size();

    alertAnswers = {0};
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    EXPECT_FALSE(state.imageSource()) << "after nested loops";
    endNestedLoops();
    ASSERT_TRUE(state.imageSource());
    EXPECT_EQ(AppUndo::shared().entries().size(), stepsBefore + 1);
    ASSERT_EQ(state.customPalette().size(), 6u);
    EXPECT_EQ(state.customPalette()[0], white);
    EXPECT_EQ(state.customPalette()[1], black);
    EXPECT_EQ(state.paletteSwatchIDs()[0], ids[0]);
    EXPECT_EQ(state.paletteSwatchIDs()[1], ids[1]);
    EXPECT_EQ(state.ownName(0), QStringLiteral("Foam"));
    EXPECT_EQ(state.keptFromBefore(), (std::vector<TvColor>{white, black}));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Sea"));
    // The two old swatches keep 0 and 1, so 2 is the first colour from the picture and the one
    // brought into view.
    EXPECT_EQ(state.revealSwatch(), 2);
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 4 colours from quad.png"));
}

TEST_F(PictureFlow, ReplaceDropsTheFileSoSaveCannotOverwriteIt)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {white, black});
    // The bytes are kept to show at the end that savePalette asked for a name instead of writing
    // to this file: Replace drops both the name and the file of the old palette.
    const QByteArray before = readBytes(file);
    AppState& state = loaded(file);
    alertAnswers = {1};
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    endNestedLoops();
    EXPECT_EQ(state.customPalette(), foundColours(state));
    EXPECT_TRUE(state.keptFromBefore().empty());
    EXPECT_FALSE(state.currentPaletteName());
    EXPECT_FALSE(state.currentPaletteURL());
    EXPECT_EQ(lastNotice(), QStringLiteral("Extracted 4 colours from quad.png"));

    state.savePalette();
    ASSERT_EQ(prompts.size(), 1u) << "untitled: the name prompt";
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(PictureFlow, WhatGivesNoColoursIsSaidAndChangesNothing)
{
    AppState& state = make();
    state.addToPalette(red);
    // Bytes that are no image fail while being read. The transparent picture further down can be
    // read but yields no colours, and even the answer Replace then leaves red in place.
    writeBytes(path(QStringLiteral("notes.png")), "plain text");
    state.loadImage(QUrl::fromLocalFile(path(QStringLiteral("notes.png"))));
    EXPECT_EQ(lastNotice(), QStringLiteral("notes.png could not be read as an image"));

    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    alertAnswers = {1};
    state.loadImage(picture(QStringLiteral("clear.png"), clear));
    endNestedLoops();
    EXPECT_EQ(lastNotice(), QStringLiteral("Nothing to extract from clear.png"));
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red});
    EXPECT_FALSE(state.imageSource());
    EXPECT_EQ(AppUndo::shared().entries().size(), 1u) << "only the add";
}

TEST_F(PictureFlow, TilesTurnToColumnsWhileThePictureStays)
{
    AppState& state = make();
    state.addToPalette(red);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    alertAnswers = {0};
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    endNestedLoops();
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
    EXPECT_EQ(state.viewBeforePicture(), AppState::PaletteDisplay::tiles);

    const auto palette = state.customPalette();
    // Putting the picture away goes through the same setter as putting one in. It restores the
    // view remembered when the picture came and closes the picture's window.
    state.setImageSource(std::nullopt);
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::tiles);
    EXPECT_FALSE(state.viewBeforePicture());
    EXPECT_EQ(closedPictureWindows, std::vector<QUuid>{state.id()});
    EXPECT_EQ(state.customPalette(), palette) << "the colours stay";
}

// A picture turns its own window's tiles to a list and back, whether its
// colours join the palette or replace it (and its name); the other windows
// keep what they show by the last choice, and a new window takes that choice.
TEST_F(PictureFlow, APictureChangesTheViewOfItsOwnWindowOnly)
{
    AppState& state = make();
    state.addToPalette(red);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    AppState& other = make();
    other.addToPalette(white);
    ASSERT_EQ(other.paletteDisplay(), AppState::PaletteDisplay::tiles) << "by the last choice";
    // The order matters: adding keeps the name Sea and replacing drops it, so the name set once
    // before the loop is there for the first pass. After that pass the palette still has colours,
    // and so the question comes again.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer == 0 ? "Add to Palette" : "Replace");
        alertAnswers = {answer};
        state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
        endNestedLoops();
        ASSERT_TRUE(state.imageSource());
        EXPECT_EQ(state.currentPaletteName().has_value(), answer == 0);
        EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
        EXPECT_EQ(other.paletteDisplay(), AppState::PaletteDisplay::tiles);
        EXPECT_EQ(make().paletteDisplay(), AppState::PaletteDisplay::tiles) << "a new window";
        state.setImageSource(std::nullopt);
        EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::tiles);
        EXPECT_EQ(other.paletteDisplay(), AppState::PaletteDisplay::tiles);
    }
}

TEST_F(PictureFlow, ReextractionKeepsHandAddedSwatchesInFront)
{
    AppState& state = make();
    state.loadImage(picture(QStringLiteral("stripes.png"), stripes(12)));
    ASSERT_EQ(state.imageSource()->found.size(), 5u);
    state.addToPalette(white);
    const auto steps = AppUndo::shared().entries().size();
    // A new extraction replaces only the swatches that came from the picture. White was added
    // behind the 5 and now comes first, followed by the 3 new ones, which makes 4.
    state.setExtractionCount(3);
    EXPECT_EQ(state.imageSource()->count, 3);
    ASSERT_EQ(state.customPalette().size(), 4u);
    EXPECT_EQ(state.customPalette()[0], white);
    EXPECT_EQ(std::vector<TvColor>(state.customPalette().begin() + 1, state.customPalette().end()),
              foundColours(state));
    EXPECT_EQ(AppUndo::shared().entries().size(), steps) << "no undo step";

    int extractions = 0;
    // Counts and then extracts at once, so the result can be checked right after the setter.
    WorkspaceServices::shared().reextract = [&](AppState& s) {
        ++extractions;
        s.reextractNow();
    };
    state.setExtractionEmphasis(state.extractionEmphasis());
    EXPECT_EQ(extractions, 1) << "the same emphasis extracts again";
    state.setExtractionEmphasis(ImagePalette::Emphasis::vibrant);
    EXPECT_EQ(state.imageSource()->emphasis, ImagePalette::Emphasis::vibrant);
}

TEST_F(PictureFlow, OwnColoursSurviveAndBoundTheCount)
{
    AppState& state = make();
    state.loadImage(picture(QStringLiteral("stripes.png"), stripes(32)));
    // Three pins set by hand join the 5 found colours, which makes 8. Each of them is an own
    // colour.
    for (double x : {0.01, 0.5, 0.99})
        state.addPin(QPointF(x, 0.5));
    ASSERT_EQ(state.imageSource()->found.size(), 8u);
    // Reads the state anew at each call, so the pins can be compared before and after an
    // extraction.
    const auto own = [&] {
        std::vector<ImagePalette::Extracted> out;
        for (const auto& c : state.imageSource()->found)
            if (c.isOwn)
                out.push_back(c);
        return out;
    };
    const auto pins = own();
    ASSERT_EQ(pins.size(), 3u);

    // Own colours count towards the total and at most 16 are found besides them, so 40 is cut to 3
    // + 16 = 19. At the lower end, 2 is raised to 3, as no own colour is given up.
    state.setExtractionCount(40);
    EXPECT_EQ(state.imageSource()->count, 19) << "3 own + 16 found";
    EXPECT_EQ(own(), pins);
    EXPECT_FALSE(state.canExtractMore());

    state.setExtractionCount(2);
    EXPECT_EQ(state.imageSource()->count, 3) << "only the own colours are left";
    EXPECT_EQ(own(), pins);
    EXPECT_FALSE(state.canExtractFewer());
    EXPECT_EQ(state.customPalette().size(), 3u);
}

TEST_F(PictureFlow, PinsAreAddedMovedAndRemovedWithinTheirLimits)
{
    AppState& state = make();
    windows[&state] = 4;
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    const auto steps = AppUndo::shared().entries().size();

    state.addPin(QPointF(0.1, 0.1));
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1);
    // A reference into the found colours, to be used only until the next change to the pins.
    const auto& added = state.imageSource()->found.back();
    EXPECT_TRUE(added.isOwn);
    EXPECT_EQ(added.share, 0);
    EXPECT_EQ(state.customPalette().back(), added.color);
    EXPECT_EQ(added.color.hex(), QStringLiteral("#FF0000"));

    // Moving an extracted pin makes it own and samples its new place.
    state.movePin(0, QPointF(0.9, 0.9));
    EXPECT_TRUE(state.imageSource()->found[0].isOwn);
    EXPECT_EQ(state.imageSource()->found[0].color.hex(), QStringLiteral("#FFFF00"));
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1) << "a move records nothing";

    // A recoloured picture swatch is taken over at the next pin change.
    state.setSelectedSwatch(1);
    state.updateSelectedSwatch(white);
    // Recolouring alone leaves the picture's entry untouched; adding this pin is what makes entry
    // 1 white and own.
    state.addPin(QPointF(0.6, 0.1));
    EXPECT_EQ(state.imageSource()->found[1].color, white);
    EXPECT_TRUE(state.imageSource()->found[1].isOwn);

    // Removing at index 0 shifts the rest down, so the loop ends with one pin, and the next call
    // is ignored.
    while (state.imageSource()->found.size() > 1)
        state.removePin(0);
    const auto size = state.customPalette().size();
    state.removePin(0);
    EXPECT_EQ(state.customPalette().size(), size) << "the last pin stays";

    // The same place may hold many pins, so this fills the picture to 32. The next one is refused
    // and told in the state's window, 4, unless the caller names another, as with 9.
    while (qint64(state.imageSource()->found.size()) < 32)
        state.addPin(QPointF(0.7, 0.7));
    state.addPin(QPointF(0.7, 0.7));
    EXPECT_EQ(state.imageSource()->found.size(), 32u);
    EXPECT_EQ(lastNotice(), QStringLiteral("A picture holds 32 pins · right-click one to remove it"));
    EXPECT_EQ(notices.back().window, 4);
    // Clicked in another window (the picture window over this one): told there.
    state.addPin(QPointF(0.7, 0.7), 9);
    EXPECT_EQ(lastNotice(), QStringLiteral("A picture holds 32 pins · right-click one to remove it"));
    EXPECT_EQ(notices.back().window, 9);
    EXPECT_FALSE(state.canExtractMore());
}

TEST_F(PictureFlow, ThePictureChooserLoadsTheChosenFile)
{
    AppState& state = make();
    const QUrl url = picture(QStringLiteral("quad.png"), quadrants());
    std::vector<WorkspaceDialogs::OpenPanel> panels;
    // Takes the place of the file dialog: it keeps the request for checking and answers with the
    // stored picture's path.
    WorkspaceDialogs::shared().choosePicture = [&](const WorkspaceDialogs::OpenPanel& p) {
        panels.push_back(p);
        return std::optional<QString>(url.toLocalFile());
    };
    state.chooseImage();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].prompt, QStringLiteral("Extract"));
    EXPECT_EQ(panels[0].message, QStringLiteral("Tavelo reads the file here and never sends it anywhere."));
    EXPECT_TRUE(state.imageSource());
}

TEST(PicturePreview, TheLongerSideIsHeldTo1600)
{
    struct Case {
        QSize picture;
        QSize preview;
    };
    // Both sides are scaled by the same factor: 3200 by 100 is halved to 1600 by 50. For 10000 by
    // 3 the short side would be 3 times 0.16, or 0.48, so it is held at 1. Smaller pictures are
    // not enlarged.
    const Case cases[] = {
        {{1600, 900}, {1600, 900}},
        {{3200, 100}, {1600, 50}},
        {{10000, 3}, {1600, 1}},
        {{40, 30}, {40, 30}},
    };
    for (const Case& c : cases) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_EQ(AppState::ImageSource::downsampled(image).size(), c.preview) << c.picture.width();
    }
}

// A picture decodes off the main thread: loadImage returns at once and the
// palette follows when the decoded picture comes back.
TEST_F(PictureFlow, APictureDecodesInTheBackground)
{
    // Only the default decoder is wanted here. The fixture's services are saved, the defaults set
    // so that the decoder can be copied out of them, and the services put back with that one hook
    // changed.
    const WorkspaceServices mine = WorkspaceServices::shared();
    WorkspaceServices::resetToDefaults();
    const auto background = WorkspaceServices::shared().decodePicture;
    WorkspaceServices::shared() = mine;
    WorkspaceServices::shared().decodePicture = background;
    AppState& state = make();
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    EXPECT_FALSE(state.imageSource()) << "nothing is applied inside the call";
    QElapsedTimer clock;
    clock.start();
    // The decoded picture arrives through the event loop, so waiting without processing events
    // would never see it. After 10 seconds the loop gives up and the check below fails instead of
    // hanging.
    while (!state.imageSource() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(state.imageSource());
    EXPECT_EQ(state.imageSource()->name, QStringLiteral("quad.png"));
}

// Of two loads still decoding, the newer one wins whichever finishes first,
// and only it asks its question.
TEST_F(PictureFlow, ANewerLoadWinsOverAnOlderOneStillDecoding)
{
    std::vector<std::pair<QString, std::function<void(PictureFile::Decoded)>>> decoding;
    // Keeps each load's path and callback instead of decoding, so the test decides which load
    // finishes first.
    WorkspaceServices::shared().decodePicture = [&](const QString& path,
                                                    std::function<void(PictureFile::Decoded)> done) {
        decoding.emplace_back(path, std::move(done));
    };
    AppState& state = make();
    // A palette with a colour in it makes the load ask, which the count of alerts depends on.
    state.addToPalette(red);
    state.loadImage(picture(QStringLiteral("quad.png"), quadrants()));
    state.loadImage(picture(QStringLiteral("stripes.png"), stripes(6)));
    ASSERT_EQ(decoding.size(), 2u);
    alertAnswers = {1}; // replace
    // The newer load finishes first and the older one after it, the order in which a late result
    // could overwrite the right one.
    decoding[1].second(PictureFile::read(decoding[1].first));
    decoding[0].second(PictureFile::read(decoding[0].first));
    endNestedLoops();
    ASSERT_EQ(alerts.size(), 1u) << "the older load asks nothing";
    EXPECT_EQ(alerts[0].message, QStringLiteral("Add stripes.png to this palette?"));
    ASSERT_TRUE(state.imageSource());
    EXPECT_EQ(state.imageSource()->name, QStringLiteral("stripes.png"));
    EXPECT_EQ(std::count(state.customPalette().begin(), state.customPalette().end(), red), 0) << "replaced";
}
