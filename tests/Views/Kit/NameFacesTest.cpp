// Names in every script, drawn in each place a name shows: each character in
// a face that holds it (a box only where no installed face does), the same
// face for a character wherever the place's own face lacks it, and every
// face on the baseline and within the line of a Latin name in that place.
// Run with the system's fonts, and by CTest once with a font set holding a
// CJK face and once with one holding none (TAVELO_TEST_FONT_SET).
#include "Bench/Bench.h"
#include "Model/TypeSize.h"
#include "Platform/FontConfiguration.h"
#include "Contrast/ContrastBoard.h"
#include "Contrast/ContrastTestSupport.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Services/PaletteLocation.h"
#include "Settings/Preferences.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastSources.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/PairColumns.h"
#include "Views/Contrast/RoleChip.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Contrast/SpecimenBox.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Lists/RowHover.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Library/PaletteList.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Library/LibraryView.h"
#include "Views/Menus/MenuTheme.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/TileHover.h"
#include "Views/Workspace/Palette/TileReadout.h"
#include "Views/Workspace/WindowFixture.h"
#include "support/DrawnNames.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QPainterPath>
#include <QPen>
#include <QPaintEngine>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <memory>

namespace {

// A place's view showing a name, with what it needs kept alive and let go of
// in reverse order.
struct ShownName {
    QWidget* drawn = nullptr; // what is rendered: the view, or its part that draws the name
    std::vector<std::shared_ptr<void>> kept;

    template <class T> T* keep(std::shared_ptr<T> thing)
    {
        kept.push_back(thing);
        return thing.get();
    }
    ShownName() = default;
    ShownName(const ShownName&) = delete;
    ShownName& operator=(const ShownName&) = delete;
    ~ShownName()
    {
        while (!kept.empty())
            kept.pop_back();
    }
};

struct NamePlace {
    const char* what;
    // Makes the place showing `name`, laid out.
    std::function<void(ShownName&, const QString&)> make;
    // The name may take more than one line, each a line height from the last.
    bool wraps = false;
    // The view grows by a line height for each further line.
    bool grows = false;
    // Space the place puts between its lines, beyond the font's line spacing.
    double lineGap = 0;
    // What the place draws after the name on its line, the same for every name.
    QString after = {};
};

class NameFacesEverywhere : public WindowFixture {
public:
    AppState& workspaceFor() { return make(); }

protected:
    RowHover hover;
};

const QString latinName = QStringLiteral("Blue Cola");
const QString otherLatinName = QStringLiteral("Quiet Grey");

const QStringList scriptNames{
    QStringLiteral("Glas — ærø ✦ 日"),
    QStringLiteral("Evening dawn 日没の港"),
    QStringLiteral("日没の空"),
    QStringLiteral("タヴェロ"),
    QStringLiteral("Тёмно-синий"),
    QStringLiteral("Γαλάζιο"),
    QStringLiteral("Sunny ☀ 🌅"),
    QStringLiteral("Open the swatch above or below, closing this one; in the tiles ← → as well"),
    QStringLiteral("Name the open swatch; ⏎ again keeps the name, ⇧ by ten"),
    QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Straße"),
};

// The colour every place shows; its name is the name under test.
const TvColor namedColour(0.2, 0.4, 0.6, 1);

std::vector<NamePlace> namePlaces(NameFacesEverywhere& fixture, RowHover& hover, const QString& libraryFolder)
{
    auto workspace = [&fixture](const QString& name) -> AppState& {
        AppState& state = fixture.workspaceFor();
        state.setCustomPalette({namedColour});
        state.resetPaletteSwatchIDs();
        state.renameSwatch(0, name);
        return state;
    };
    auto card = [](ShownName& shown, int height) {
        TearOff::Request request;
        request.color = namedColour;
        auto* view = shown.keep(std::make_shared<ColourCard>(request));
        view->resize(int(ColourCard::width), height);
        shown.drawn = view->nameLabel();
    };
    return {
        {"text line (panel)",
         [](ShownName& shown, const QString& name) {
             auto* line = shown.keep(std::make_shared<TextLine>(name, Typeface::mincho(12, QFont::Normal),
                                                                [](const Palette& p) { return p.ink; }));
             line->resize(line->sizeHint().width() + 20, line->sizeHint().height());
             shown.drawn = line;
         }},
        {"wrapped text (shortcut description)",
         [](ShownName& shown, const QString& name) {
             auto* text = shown.keep(std::make_shared<WrappedText>(name, Typeface::mincho(12, QFont::Normal),
                                                                   [](const Palette& p) { return p.ink; }));
             text->resize(1600, text->heightForWidth(1600));
             shown.drawn = text;
         }},
        {"Bench caption",
         [](ShownName& shown, const QString& name) {
             auto* caption = shown.keep(std::make_shared<WhoLabel>(QStringLiteral("ADJUSTING"), name));
             caption->resize(caption->sizeHint().width() + 20, caption->sizeHint().height());
             shown.drawn = caption;
         }},
        {"palette row",
         [workspace, &hover](ShownName& shown, const QString& name) {
             // A workspace of its own: the row reads the name when it paints.
             AppState& state = workspace(name);
             auto* row = shown.keep(
                 std::make_shared<PaletteRow>(state, 0, state.customPalette()[0], 1600, 60, true, &hover));
             row->resize(1600, row->sizeHint().height());
             shown.drawn = row;
         }},
        {"tile readout",
         [workspace](ShownName& shown, const QString& name) {
             AppState& state = workspace(name);
             auto* tileHover = shown.keep(std::make_shared<TileHover>());
             auto* readout = shown.keep(std::make_shared<TileReadout>(state, *tileHover));
             tileHover->setIndex(0);
             // A window's width: long names are cut.
             readout->resize(420, readout->sizeHint().height());
             shown.drawn = readout;
         }},
        {"inspector",
         [workspace](ShownName& shown, const QString& name) {
             AppState& state = workspace(name);
             auto* detail =
                 shown.keep(std::make_shared<BandDetail>(state, state.customPalette()[0], state.swatchName(0), 0));
             detail->resize(560, 300);
             detail->show();
             shown.drawn = detail;
         },
         true},
        {"compact card", [card](ShownName& shown, const QString&) { card(shown, 150); }},
        {"full card", [card](ShownName& shown, const QString&) { card(shown, 430); }, true, true},
        {"Bench card",
         [](ShownName& shown, const QString& name) {
             BenchColumn column;
             column.id = QUuid::createUuid();
             column.color = namedColour;
             column.keptName = name;
             auto* view = shown.keep(std::make_shared<BenchColumnView>(Bench::shared(), column));
             view->resize(180, 200);
             view->resize(180, view->contentHeight());
             shown.drawn = view;
         }},
        {"Contrast chip",
         [](ShownName& shown, const QString&) {
             auto* board = shown.keep(std::make_shared<ContrastBoard>());
             auto* view = shown.keep(std::make_shared<ContrastView>(*board));
             board->send(namedColour);
             view->resize(760, 560);
             view->show();
             shown.drawn = view->pair()->textChip();
         }},
        {"Contrast specimen",
         [](ShownName& shown, const QString& name) {
             auto* board = shown.keep(std::make_shared<ContrastBoard>());
             board->send(TvColor(0.1, 0.1, 0.1, 1));
             board->send(TvColor(0.95, 0.95, 0.95, 1));
             board->setSpecimen(name);
             auto* state = shown.keep(std::make_shared<ContrastViewState>());
             auto* box = shown.keep(std::make_shared<SpecimenBox>(*board, *state, [board]() -> std::pair<TvColor, TvColor> {
                 return {board->text()->color, board->ground()->color};
             }));
             box->resize(620, box->height());
             shown.drawn = box;
         },
         true, false, SpecimenBox::metrics(ContrastBoard().size()).lineSpacing},
        {"Library row",
         [libraryFolder](ShownName& shown, const QString& name) {
             PaletteLocation folder;
             folder.nickname = QStringLiteral("Swatches");
             folder.path = libraryFolder;
             Preferences::shared().setPaletteLocations({folder});
             const QString path = libraryFolder + QStringLiteral("/palette.gpl");
             QFile out(path);
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             out.write("GIMP Palette\nName: palette\n#\n 51 102 153\tBlue\n");
             out.close();
             Preferences::shared().setAvailablePalettes({{name, folder.id, path, std::nullopt}});
             auto* view = shown.keep(std::make_shared<LibraryView>());
             view->resize(452, 640);
             view->show();
             shown.drawn = view;
         }},
        {"inspector rename field",
         [workspace](ShownName& shown, const QString& name) {
             AppState& state = workspace(name);
             auto* detail =
                 shown.keep(std::make_shared<BandDetail>(state, state.customPalette()[0], state.swatchName(0), 0));
             detail->resize(560, 300);
             detail->show();
             detail->beginRename();
             shown.drawn = detail->renameField();
         }},
        {"row rename field",
         [workspace, &hover](ShownName& shown, const QString& name) {
             AppState& state = workspace(name);
             auto* row = shown.keep(
                 std::make_shared<PaletteRow>(state, 0, state.customPalette()[0], 1600, 60, true, &hover));
             row->resize(1600, row->sizeHint().height());
             row->show();
             row->beginRename();
             shown.drawn = row->nameField();
         }},
        {"notice",
         [](ShownName& shown, const QString& name) {
             auto* clock = shown.keep(std::make_shared<ManualScheduler>());
             auto* toasts = shown.keep(std::make_shared<Toasts>(clock));
             auto* window = shown.keep(std::make_shared<QWidget>());
             window->resize(480, 240);
             auto* strip = new ToastStrip(window, *toasts);
             strip->placeAtBottom();
             window->show();
             toasts->show(name, 3.0, std::nullopt, WindowNumber::of(window));
             shown.drawn = strip;
         }},
        {"Load Palette menu",
         [&fixture](ShownName& shown, const QString& name) {
             static QObject styleOwner;
             MenuTheme::install(&styleOwner);
             auto* menu = shown.keep(std::make_shared<QMenu>());
             PaletteList::row(*menu, {name, std::nullopt, std::nullopt, std::nullopt}, fixture.workspaceFor());
             menu->resize(menu->sizeHint());
             shown.drawn = menu;
         }},
        {"Contrast role menu",
         [](ShownName& shown, const QString&) {
             static QObject styleOwner;
             MenuTheme::install(&styleOwner);
             auto* board = shown.keep(std::make_shared<ContrastBoard>());
             board->send(namedColour);
             static ClosureMenu closures;
             auto* menu = shown.keep(std::shared_ptr<QMenu>(
                 closures.build(ContrastRoleMenu::choices(*board, std::nullopt, [](const QUuid&) {}, {})).release()));
             menu->resize(menu->sizeHint());
             shown.drawn = menu;
         },
         false, false, 0, QStringLiteral("   #336699")},
        {"menu",
         [](ShownName& shown, const QString& name) {
             // The application's style, which draws the menus.
             static QObject styleOwner;
             MenuTheme::install(&styleOwner);
             static ClosureMenu closures;
             std::vector<ClosureMenu::Item> items;
             items.push_back(ClosureMenu::Item::row(name, TvColor(0.2, 0.4, 0.6, 1), false, [] {}));
             auto* menu = shown.keep(std::shared_ptr<QMenu>(closures.build(items).release()));
             menu->resize(menu->sizeHint());
             shown.drawn = menu;
         }},
    };
}

} // namespace

TEST_F(NameFacesEverywhere, EveryCharacterInAFaceThatHoldsItAlikeInEveryPlaceOnALatinNamesLine)
{
    const QByteArray set = qgetenv("TAVELO_TEST_FONT_SET");
    if (set == "cjk") {
        ASSERT_TRUE(someFaceInSetHolds(U'日')) << "the CJK font set holds a CJK face";
    }
    if (set == "latin") {
        ASSERT_FALSE(someFaceInSetHolds(U'日')) << "the Latin font set holds no CJK face";
    }
    if (set == "emoji") {
        ASSERT_TRUE(someFaceInSetHolds(U'日') && someFaceInSetHolds(U'🌙')) << "the emoji font set holds CJK and emoji faces";
    }

    // The open palette, as cards and Contrast read a colour's name from it
    // when they draw: each view is drawn as soon as it is made.
    ContrastTest::FakeWorkspaces open;
    open.registered.append({QUuid::createUuid(), {namedColour}, {}});
    auto drawnWith = [&](const NamePlace& place, ShownName& view, const QString& name) {
        open.registered[0].names = {name};
        place.make(view, name);
        settle();
        // A field as it shows the name it holds, not selected.
        if (auto* field = qobject_cast<QLineEdit*>(view.drawn)) {
            field->deselect();
            settle();
        }
        return nameItemsDrawn(*view.drawn);
    };
    ContrastParts::resetToDefaults();
    ContrastSources::setProvider({});
    const QTemporaryDir library;
    // The library's folders and palettes as they were, whatever the table finds.
    struct PutBack {
        QList<PaletteLocation> locations = Preferences::shared().paletteLocations();
        QList<PaletteStore::Entry> palettes = Preferences::shared().availablePalettes();
        ~PutBack()
        {
            Preferences::shared().setPaletteLocations(locations);
            Preferences::shared().setAvailablePalettes(palettes);
            ContrastSources::setProvider({});
            ContrastParts::resetToDefaults();
        }
    } putBack;

    // What each name looks like in every place: for each character, the faces
    // drawing it by the places' own faces.
    std::map<QString, std::map<QString, std::map<QString, std::set<QString>>>> facesOfName;
    std::set<QString> ownFaces;
    std::map<QString, Typeface::Design> designOfFace;
    for (const NamePlace& place : namePlaces(*this, hover, library.path())) {
        // The Latin name beside a name that needs no other face.
        ShownName latinView;
        const QList<NameTextItem> latinDrawn = drawnWith(place, latinView, latinName);
        ShownName otherView;
        const QList<NameTextItem> otherDrawn = drawnWith(place, otherView, otherLatinName);
        const QList<NameTextItem> latinItems = itemsWithout(latinDrawn, otherDrawn);
        // Each line a name is drawn on (a place may show it more than once).
        ASSERT_FALSE(latinItems.isEmpty()) << place.what;
        QList<NameTextItem> nameLines;
        for (const NameTextItem& item : latinItems) {
            EXPECT_EQ(withoutSpaces(item.text), withoutSpaces(latinName + place.after))
                << place.what << " at " << item.baseline.y();
            nameLines << item;
        }
        const QString ownFace = ownFaceOf(nameLines.front().font).familyName();
        ownFaces.insert(ownFace);
        designOfFace[ownFace] = Typeface::designOf(nameLines.front().font);

        for (const QString& name : scriptNames) {
            const std::string where = std::string(place.what) + ": " + name.toStdString();
            ShownName view;
            QList<NameTextItem> items = itemsWithout(drawnWith(place, view, name), otherDrawn);
            ASSERT_FALSE(items.isEmpty()) << where;
            // Read as the reader reads them, whatever order they were drawn in (a field draws its boxes last).
            std::stable_sort(items.begin(), items.end(), [](const NameTextItem& a, const NameTextItem& b) {
                if (std::abs(a.baseline.y() - b.baseline.y()) > 0.5)
                    return a.baseline.y() < b.baseline.y();
                return a.baseline.x() < b.baseline.x();
            });
            // The items of each showing of the name: those nearest its Latin line.
            QList<QString> drawn(nameLines.size());
            QList<std::set<long>> linesTaken(nameLines.size());
            for (const NameTextItem& item : items) {
                qsizetype at = 0;
                for (qsizetype i = 1; i < nameLines.size(); ++i)
                    if (std::abs(item.baseline.y() - nameLines[i].baseline.y()) <
                        std::abs(item.baseline.y() - nameLines[at].baseline.y()))
                        at = i;
                const NameTextItem& line = nameLines[at];
                const double lineHeight = QFontMetricsF(line.font).lineSpacing() + place.lineGap;
                drawn[at] += item.text;
                const QRawFont face = ownFaceOf(item.font);
                const QRawFont placeFace = ownFaceOf(line.font);
                for (const char32_t c : item.text.toUcs4()) {
                    EXPECT_TRUE(nameDrawsNothing(c) || face.supportsCharacter(c))
                        << where << ": U+" << std::hex << unsigned(c) << " drawn as a missing glyph of "
                        << face.familyName().toStdString();
                    // A run in another face ends where the place's own face can draw
                    // again (a CJK word goes whole to the face that holds all of it).
                    if (face.familyName() != placeFace.familyName() && placeFace.supportsCharacter(c) &&
                        QChar::script(c) != QChar::Script_Han && QChar::script(c) != QChar::Script_Hiragana &&
                        QChar::script(c) != QChar::Script_Katakana) {
                        ADD_FAILURE() << where << ": U+" << std::hex << unsigned(c) << " in "
                                      << face.familyName().toStdString() << ", which "
                                      << placeFace.familyName().toStdString() << " draws";
                    }
                    // Capitals of another face stand as tall as the Latin.
                    if (QChar::isUpper(c) && face.familyName() != placeFace.familyName()) {
                        EXPECT_NEAR(inkTop(item.font, c), inkTop(line.font, U'H'), 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << " in " << face.familyName().toStdString();
                    }
                    if (!nameDrawsNothing(c) && c != U'…' && c != U'\u25A1')
                        facesOfName[name][QString::fromUcs4(&c, 1)][ownFace].insert(face.familyName());
                }
                // Off the Latin name's baseline only by whole lines, where the place wraps.
                const double below = item.baseline.y() - line.baseline.y();
                const long step = place.wraps ? std::lround(below / lineHeight) : 0;
                linesTaken[at].insert(step);
                EXPECT_NEAR(below, double(step) * lineHeight, 0.5)
                    << where << ": off the baseline in " << face.familyName().toStdString();
                const auto [reachUp, reachDown] = itemReach(item);
                EXPECT_LE(reachUp, line.ascent + 0.5) << where << ": " << face.familyName().toStdString();
                EXPECT_LE(reachDown, line.descent + 0.5) << where << ": " << face.familyName().toStdString();
            }
            const QString moon = QStringLiteral("\U0001F319");
            if (name.contains(moon + u' ') && someFaceInSetHolds(U'\U0001F319'))
                expectPlainSpaceAfter(items, moon, nameLines.front(), where);
            const double grown =
                place.grows ? double(linesTaken.front().size() - 1) * QFontMetricsF(nameLines.front().font).lineSpacing()
                            : 0;
            EXPECT_NEAR(view.drawn->height(), latinView.drawn->height() + grown, 1.0) << where << ": the line grows";
            // A place narrower than the name cuts it: what is shown is the name's
            // beginning. Spaces where a line breaks are not drawn.
            const QString expected = withoutSpaces(nameAsDrawn(name) + place.after);
            for (const QString& text : std::as_const(drawn)) {
                const QString shown = withoutSpaces(text);
                if (shown.endsWith(u'…') && shown != expected)
                    EXPECT_TRUE(expected.startsWith(shown.chopped(1))) << where << ": " << text.toStdString();
                else
                    EXPECT_EQ(shown, expected) << where << " (in " << ownFace.toStdString() << ")";
            }
        }
    }

    // A character is drawn in one face by all places of one face; one that
    // none of the places' own faces holds, in one face by every place of a design.
    for (const auto& [name, characters] : facesOfName)
        for (const auto& [character, byOwnFace] : characters) {
            std::map<Typeface::Design, std::set<QString>> everywhere;
            for (const auto& [own, families] : byOwnFace) {
                EXPECT_EQ(families.size(), 1u) << name.toStdString() << ": " << character.toStdString() << " in places of "
                                               << own.toStdString();
                everywhere[designOfFace[own]].insert(families.begin(), families.end());
            }
            for (const auto& [design, families] : everywhere) {
                const bool anOwnFace = std::any_of(families.begin(), families.end(),
                                                   [&](const QString& family) { return ownFaces.count(family) > 0; });
                if (!anOwnFace) {
                    EXPECT_EQ(families.size(), 1u)
                        << name.toStdString() << ": " << character.toStdString() << " in design " << int(design) << ": "
                        << QStringList(families.begin(), families.end()).join(u", ").toStdString();
                }
            }
        }
}

// Where two places' own faces of one design both lack a character, it takes
// the same face in both: the fallback depends on the design, not the place.
TEST_F(NameFacesEverywhere, ACharacterTheOwnFacesLackTakesOneFaceEverywhere)
{
    struct Font {
        const char* what;
        QFont font;
    };
    QFont menuFont = QApplication::font("QMenu");
    const Font fonts[] = {{"mincho", Typeface::mincho(12, QFont::Normal)},
                          {"sans", Typeface::sans(12, QFont::Normal)},
                          {"mono", Typeface::mono(8.5, QFont::Normal)},
                          {"menu", menuFont}};
    for (const QString& name : scriptNames) {
        std::map<std::pair<Typeface::Design, int>, QString> faceAt;
        for (const Font& f : fonts) {
            const Typeface::Design design = Typeface::designOf(f.font);
            const Typeset set(f.font, name);
            const QRawFont own = ownFaceOf(f.font);
            for (const Typeset::Run& run : set.runs()) {
                const QString face = ownFaceOf(run.font).familyName();
                for (int i = run.start; i < run.start + run.length; ++i) {
                    const char32_t c = set.text().at(i).unicode();
                    if (set.text().at(i).isSurrogate() || nameDrawsNothing(c) || own.supportsCharacter(c))
                        continue;
                    auto [it, added] = faceAt.emplace(std::pair(design, i), face);
                    EXPECT_EQ(it->second, face) << name.toStdString() << " at " << i << " in " << f.what;
                }
            }
        }
    }
}

namespace {

// The family of the face each character of a set text is drawn in.
QString faceAt(const Typeset& set, int index)
{
    for (const Typeset::Run& run : set.runs())
        if (index >= run.start && index < run.start + run.length)
            return ownFaceOf(run.font).familyName();
    return {};
}

const Typeset::Run* runAt(const Typeset& set, int index)
{
    for (const Typeset::Run& run : set.runs())
        if (index >= run.start && index < run.start + run.length)
            return &run;
    return nullptr;
}

} // namespace

// A character a line's own face lacks comes from the first face of the line's
// design that holds it, in the system's order for that design: a monospaced
// line does not take its Cyrillic from a serif face.
TEST_F(NameFacesEverywhere, ACharacterTheOwnFaceLacksComesFromTheFirstFaceOfItsDesign)
{
    const QString name = QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Straße");
    struct Row {
        const char* what;
        QFont font;
        Typeface::Design design;
        const char* generic;
    };
    const Row rows[] = {
        {"sans", Typeface::sans(12, QFont::Normal), Typeface::Design::standard, "sans-serif"},
        {"mono", Typeface::mono(9.5, QFont::Normal), Typeface::Design::monospaced, "monospace"},
        {"serif", Typeface::mincho(12, QFont::Normal), Typeface::Design::serif, "serif"},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    // The specimen in a serif face the user chose: as names in the serif.
    const std::optional<ContrastBoard::Face> chosen = ContrastBoard::face(QStringLiteral("Zen Old Mincho"), 24, 400);
    ASSERT_TRUE(chosen);
    all.push_back({"specimen", chosen->font, Typeface::Design::serif, "serif"});
    std::set<QString> fallbacks;
    for (const Row& row : all) {
        EXPECT_EQ(Typeface::designOf(row.font), row.design) << row.what;
        const FontConfiguration::FaceOrder order(row.generic);
        const QRawFont own = ownFaceOf(row.font);
        const Typeset set(row.font, name);
        ASSERT_EQ(set.text(), nameAsDrawn(name)) << row.what;
        for (const char32_t c : {U'Ω', U'Н', U'ч'}) {
            if (own.supportsCharacter(c))
                continue;
            const int index = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
            ASSERT_GE(index, 0);
            const int first = order.firstHoldingAll({c});
            ASSERT_GE(first, 0) << row.what << ": no face of the design holds U+" << std::hex << unsigned(c);
            EXPECT_EQ(faceAt(set, index), order.family(first)) << row.what << ": U+" << std::hex << unsigned(c);
            fallbacks.insert(faceAt(set, index));
        }
    }
    // The tests' font sets hold a face of each design for Greek and Cyrillic.
    if (!qgetenv("TAVELO_TEST_FONT_SET").isEmpty()) {
        EXPECT_EQ(fallbacks.size(), 3u);
        // Measured on the face's letters: fontconfig calls a monospaced face
        // with double-width glyphs (Noto Sans Mono) proportional.
        const Typeset mono(Typeface::mono(9.5, QFont::Normal), name);
        const Typeset::Run* run = runAt(mono, int(mono.text().indexOf(u'Н')));
        ASSERT_TRUE(run);
        const QRawFont face = ownFaceOf(run->font);
        const QList<QPointF> advances = face.advancesForGlyphIndexes(face.glyphIndexesForString(QStringLiteral("НочнаяilmW")));
        ASSERT_EQ(advances.size(), 10);
        for (const QPointF& advance : advances)
            EXPECT_NEAR(advance.x(), advances.front().x(), 0.01) << face.familyName().toStdString() << " is proportional";
    }
}

// A run in another face takes the cap height of the line's own face, and ends
// where the own face can draw again: at the space after it, which keeps the
// own face's width, and at the Latin after a CJK or Cyrillic word. Shown with
// a face of short capitals and a narrow space, which no fallback face shares.
TEST_F(NameFacesEverywhere, ARunInAnotherFaceTakesTheOwnCapHeightAndEndsWhereTheOwnFaceDrawsAgain)
{
    ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_TEST_DATA "/fonts/TestShortCaps.ttf")), 0);
    const QString family = QStringLiteral("Tavelo Test Short Caps");
    const QStringList names{
        QStringLiteral("Ωmega Ночная mega"), QStringLiteral("の Ночная mega"), QStringLiteral("藍色 Ночная mega"),
        QStringLiteral("🌙 mega"),           QStringLiteral("✦ Ωmega Ночная 藍色 の 🌙 Hamm"),
    };
    for (const double size : {8.0, 10.0, 12.0, 12.5, 16.0}) {
        for (const double factor : Typeface::typeSizeFactors) {
            QFont font;
            font.setFamilies({family});
            font.setPointSizeF(size * factor * 72 / 96);
            const QRawFont own = ownFaceOf(font);
            ASSERT_EQ(own.familyName(), family);
            const double capTop = inkTop(font, U'H');
            QFont ownAlone = font;
            ownAlone.setStyleStrategy(QFont::NoFontMerging);
            const double space = QFontMetricsF(ownAlone).horizontalAdvance(u' ');
            for (const QString& name : names) {
                const std::string where = name.toStdString() + " at " + std::to_string(size * factor);
                const Typeset set(font, name);
                const QTextLine line = set.shapedLine().lineAt(0);
                const QString& text = set.text();
                for (int i = 0; i < text.size(); ++i) {
                    if (text.at(i).isSurrogate())
                        continue;
                    const char32_t c = text.at(i).unicode();
                    if (own.supportsCharacter(c)) {
                        EXPECT_EQ(faceAt(set, i), family) << where << ": '" << text.mid(i, 1).toStdString() << "' at " << i;
                    }
                    if (c == u' ') {
                        EXPECT_NEAR(line.cursorToX(i + 1) - line.cursorToX(i), space, 0.5) << where << ": the space at " << i;
                    }
                    if (QChar::isUpper(c) && !own.supportsCharacter(c)) {
                        const Typeset::Run* run = runAt(set, i);
                        ASSERT_TRUE(run);
                        EXPECT_NEAR(inkTop(run->font, c), capTop, 1.0)
                            << where << ": '" << text.mid(i, 1).toStdString() << "' in " << faceAt(set, i).toStdString();
                    }
                }
            }
        }
    }
}

// A field shows a character no installed face holds as the label's box, in
// the place the label gives it, and edits as a line edit does around it.
TEST_F(NameFacesEverywhere, AFieldDrawsTheLabelsBoxWhereNoFaceHoldsACharacter)
{
    // A private-use character of the last plane: no face of any set holds it.
    const QString missing = QString::fromUcs4(U"\U0010FFFD");
    ASSERT_FALSE(someFaceInSetHolds(U'\U0010FFFD'));
    const QString name = QStringLiteral("Blue ") + missing + QStringLiteral(" Cola");
    struct Row {
        const char* what;
        QFont font;
    };
    const Row rows[] = {{"mincho", Typeface::mincho(12, QFont::Normal)},
                        {"sans", Typeface::sans(12, QFont::Normal)},
                        {"mono", Typeface::mono(11, QFont::Normal)}};
    for (const Row& row : rows) {
        NameField field;
        field.setFont(row.font);
        field.setFrame(false);
        field.setText(name);
        field.resize(400, 30);
        field.show();
        settle();
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 5) << row.what;
        EXPECT_EQ(field.boxes().front().length, 2) << row.what;

        const Typeset label(row.font, name);
        ASSERT_EQ(label.text(), QStringLiteral("Blue \u25A1 Cola")) << row.what;
        const QList<NameTextItem> items = nameItemsDrawn(field);
        const NameTextItem* box = nullptr;
        const NameTextItem* before = nullptr;
        const NameTextItem* after = nullptr;
        for (const NameTextItem& item : items) {
            if (item.text == QStringLiteral("\u25A1"))
                box = &item;
            else if (item.text.startsWith(QStringLiteral("Blue")))
                before = &item;
            else if (item.text.endsWith(QStringLiteral("Cola")))
                after = &item;
            for (const char32_t c : item.text.toUcs4())
                EXPECT_TRUE(nameDrawsNothing(c) || ownFaceOf(item.font).supportsCharacter(c))
                    << row.what << ": U+" << std::hex << unsigned(c) << " drawn missing";
        }
        ASSERT_TRUE(box && before && after) << row.what;
        // The label's box: its face, and as wide as the label gives it, between the words.
        EXPECT_EQ(ownFaceOf(box->font).familyName(), ownFaceOf(label.runs().at(1).font).familyName()) << row.what;
        const QTextLine line = label.shapedLine().lineAt(0);
        EXPECT_NEAR(box->baseline.x() - before->baseline.x(), line.cursorToX(5) - line.cursorToX(0), 1.0) << row.what;
        EXPECT_NEAR(box->width, line.cursorToX(6) - line.cursorToX(5), 1.0) << row.what;
        EXPECT_NEAR(box->baseline.x(), before->baseline.x() + before->width, 1.0) << row.what;
        EXPECT_NEAR(after->baseline.x(), box->baseline.x() + box->width, 1.0) << row.what;
        EXPECT_NEAR(box->baseline.y(), before->baseline.y(), 0.5) << row.what;

        // Typing before and after it keeps the box on its character; undo gives the text back.
        field.setFocus();
        field.setCursorPosition(int(field.text().size()));
        QTest::keyClicks(&field, QStringLiteral("r"));
        field.setCursorPosition(0);
        QTest::keyClicks(&field, QStringLiteral("A "));
        EXPECT_EQ(field.text(), QStringLiteral("A ") + name + u'r') << row.what;
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 7) << row.what;
        EXPECT_EQ(field.cursorPosition(), 2) << row.what;
        field.undo();
        field.undo();
        EXPECT_EQ(field.text(), name) << row.what;
        ASSERT_EQ(field.boxes().size(), 1) << row.what;
        EXPECT_EQ(field.boxes().front().start, 5) << row.what;
    }
}

namespace {

// The rows of ink the character at `index` of a drawn line takes, counted on
// the image the line was drawn on: what the eye sees, hinting and all.
int drawnRows(const QImage& image, const QTextLine& line, double left, int index, int length)
{
    const int from = int(std::floor(left + line.cursorToX(index)));
    const int to = int(std::ceil(left + line.cursorToX(index + length)));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = std::max(0, from); x < std::min(image.width(), to); ++x) {
            if (qAlpha(row[x]) >= 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

// Letters another face draws stand as tall as the own face's, as drawn, at
// every size the views use: capitals as H and small letters as x, within a
// pixel, in Cyrillic and Greek alike. Ideographs and kana take the own
// face's em as their box, whatever the Latin letters of their face.
TEST_F(NameFacesEverywhere, AnotherFacesLettersAndIdeographsStandAsTallAsTheOwnFacesAtEverySize)
{
    // Each letter beside the own face's letter of its height; ideographs and kana alone.
    const QString text = QStringLiteral("Hx \u041D\u043D \u0397\u03BA \u56FD\u306E\u3051");
    const std::pair<char32_t, char32_t> alike[] = {{U'\u041D', U'H'}, {U'\u043D', U'x'}, {U'\u0397', U'H'}, {U'\u03BA', U'x'}};
    const char32_t ideographs[] = {U'\u56FD', U'\u306E', U'\u3051'};
    struct Design {
        const char* what;
        std::function<QFont(double)> font;
        std::vector<double> sizes;
    };
    // The sizes the views set text in, before the type size (the smaller
    // monospaced sizes draw only the app's own capitals labels).
    const Design designs[] = {
        {"sans", [](double size) { return Typeface::sans(size, QFont::Normal); }, {9.5, 10, 10.5, 11, 11.5, 12, 12.5, 13}},
        {"mono", [](double size) { return Typeface::mono(size, QFont::Normal); }, {8.5, 9, 9.5, 10, 11, 12, 13, 15}},
        {"serif", [](double size) { return Typeface::mincho(size, QFont::Normal); }, {10, 11, 12, 12.5, 13, 14, 15, 19}},
    };
    for (const Design& design : designs) {
        for (const double size : design.sizes) {
            for (const double factor : Typeface::typeSizeFactors) {
                const QFont font = design.font(size * factor);
                const std::string where = std::string(design.what) + " at " + std::to_string(size * factor);
                const QRawFont own = ownFaceOf(font);
                const Typeset set(font, text);
                const QTextLine line = set.shapedLine().lineAt(0);
                QImage image(int(std::ceil(set.width())) + 8, int(std::ceil(set.height())) + 8,
                             QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    painter.setPen(Qt::black);
                    set.draw(painter, QRectF(4, 4, image.width() - 8, set.height()), Qt::AlignLeft | Qt::AlignTop);
                }
                const auto rowsOf = [&](char32_t c) {
                    const int at = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
                    return at < 0 ? -1 : drawnRows(image, line, 4, at, 1);
                };
                for (const auto& [c, latin] : alike) {
                    if (own.supportsCharacter(c) || !someFaceInSetHolds(c))
                        continue;
                    const Typeset::Run* run = runAt(set, int(set.text().indexOf(QString::fromUcs4(&c, 1))));
                    ASSERT_TRUE(run);
                    // Capitals within a pixel; small letters too, unless the faces'
                    // proportions differ by more: then by as much as they differ.
                    // Where the line holds the face smaller, never taller than the own.
                    const QRawFont face = ownFaceOf(run->font);
                    const bool capitalLetter = QChar::isUpper(c);
                    const double spread =
                        std::abs(inkTop(font, U'H') * inkTop(run->font, U'x') / inkTop(run->font, U'H') - inkTop(font, U'x'));
                    const double allowed = capitalLetter ? 1.0 : std::max(1.0, std::ceil(spread));
                    const QFontMetricsF metrics(run->font);
                    const bool lineBound =
                        metrics.ascent() >= set.ascent() - 0.5 || metrics.descent() >= set.descent() - 0.5;
                    const std::string what = where + ": U+" + QString::number(uint(c), 16).toStdString() + " beside " +
                                             char(latin) + " in " + face.familyName().toStdString() + " (" +
                                             std::to_string(rowsOf(c)) + " rows against " +
                                             std::to_string(rowsOf(latin)) + ")";
                    if (lineBound)
                        EXPECT_LE(rowsOf(c) - rowsOf(latin), allowed) << what;
                    else
                        EXPECT_LE(std::abs(rowsOf(c) - rowsOf(latin)), allowed) << what;
                }
                const double em = QFontInfo(font).pixelSize();
                for (const char32_t c : ideographs) {
                    if (own.supportsCharacter(c) || !someFaceInSetHolds(c))
                        continue;
                    const int at = int(set.text().indexOf(QString::fromUcs4(&c, 1)));
                    ASSERT_GE(at, 0);
                    // As wide as the own em, or as large as the line allows.
                    const Typeset::Run* run = runAt(set, at);
                    ASSERT_TRUE(run);
                    const QFontMetricsF metrics(run->font);
                    const bool lineBound = metrics.ascent() >= set.ascent() - 0.5 || metrics.descent() >= set.descent() - 0.5;
                    if (!lineBound) {
                        EXPECT_NEAR(line.cursorToX(at + 1) - line.cursorToX(at), em, 1.0)
                            << where << ": U+" << std::hex << unsigned(c) << "'s box in " << faceAt(set, at).toStdString()
                            << " at " << std::dec << run->font.pointSizeF() << " pt, ascent " << metrics.ascent() << " of "
                            << set.ascent() << ", descent " << metrics.descent() << " of " << set.descent();
                    }
                    // Drawn at most the line's height: a row keeps its height.
                    EXPECT_LE(rowsOf(c), int(std::ceil(set.ascent() + set.descent())));
                }
            }
        }
    }
}

// Kana a menu's face lacks stand beside its letters as they stand in a label:
// the Window menu's titles, the role menu's names and the Load Palette menu's
// palettes, at the default and the largest type size. The desktop's face,
// with its shorter line, set them smaller.
TEST_F(NameFacesEverywhere, KanaInMenusStandBesideTheirLettersAsInALabel)
{
    if (!someFaceInSetHolds(U'\u306E'))
        GTEST_SKIP() << "no face of the set holds kana";
    static QObject styleOwner;
    MenuTheme::install(&styleOwner);
    const QString name = QStringLiteral("\u041D \u306E");
    // How far the kana and the capital reach above the baseline, as drawn in `widget`.
    const auto heights = [&name](QWidget& widget) -> std::pair<double, double> {
        const NameTextItem* capital = nullptr;
        const NameTextItem* kana = nullptr;
        const QList<NameTextItem> items = nameItemsDrawn(widget);
        for (const NameTextItem& item : items) {
            if (item.text.contains(u'\u041D') && !capital)
                capital = &item;
            if (item.text.contains(u'\u306E') && !kana)
                kana = &item;
        }
        if (!capital || !kana)
            return {0, 0};
        return {inkTop(kana->font, U'\u306E'), inkTop(capital->font, U'\u041D')};
    };
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        const std::string at = size == TypeSize::regular ? "regular" : "largest";
        QMenu window;
        window.addAction(name);
        static ClosureMenu closures;
        std::unique_ptr<QMenu> role =
            closures.build({ClosureMenu::Item::row(name, TvColor(0.2, 0.4, 0.6, 1), false, [] {})});
        QMenu palettes;
        PaletteList::row(palettes, {name, std::nullopt, std::nullopt, std::nullopt}, workspaceFor());
        const std::pair<const char*, QMenu*> menus[] = {{"the Window menu", &window}, {"a role menu", role.get()},
                                                         {"the Load Palette menu", &palettes}};
        for (const auto& [what, menu] : menus) {
            menu->ensurePolished();
            menu->resize(menu->sizeHint());
            const auto [kana, capital] = heights(*menu);
            ASSERT_GT(capital, 0) << what;
            // A label of the menu's size, in the face labels are set in.
            QFont labelFont = Typeface::sans(12, QFont::Normal);
            labelFont.setPointSizeF(QFontInfo(menu->font()).pointSizeF());
            TextLine label(name, labelFont, [](const Palette& p) { return p.ink; });
            label.resize(label.sizeHint());
            const auto [labelKana, labelCapital] = heights(label);
            ASSERT_GT(labelCapital, 0) << what;
            EXPECT_NEAR(kana / capital, labelKana / labelCapital, 0.5 / capital)
                << what << " at " << at << ": kana " << kana / capital << " of a capital, in a label "
                << labelKana / labelCapital;
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}
