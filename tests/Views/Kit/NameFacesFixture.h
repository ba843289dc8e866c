/*
 * Builds a table of places where the app draws a colour's or palette's name, so a test can render
 * one name in them, and finds the run and face that draw a character of a set text. A test takes
 * the table from namePlaces and calls a place's make with an empty ShownName and a name; make
 * builds and sizes the widgets, stores their owners in the ShownName and points drawn at the
 * widget to render. Some places go through state that outlasts them, such as the fixture's
 * workspace, the shared Preferences and the menu theme, so a place should be rendered before the
 * next is made.
 */
#pragma once

// What the name-face tests share: the places a name shows, the names in
// every script, and the face and run each character of a set text takes.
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

// Not file-local: the tests lie in files that may compile apart, and each
// suite has the one fixture class.

// A place's view showing a name, with what it needs kept alive and let go of
// in reverse order.
struct ShownName {
    // Not an owner: the widget lives through kept, so the pointer must not be used once this
    // object is gone.
    QWidget* drawn = nullptr; // what is rendered: the view, or its part that draws the name
    // shared_ptr<void> remembers the deleter of the type it was made from, so boards, views and
    // menus can share one list and still be destroyed properly.
    std::vector<std::shared_ptr<void>> kept;

    // Returns the typed pointer, which the list itself has lost. Call it in order of need, a board
    // before the view that refers to it, as the destructor lets go from the back.
    template <class T> T* keep(std::shared_ptr<T> thing)
    {
        kept.push_back(thing);
        return thing.get();
    }
    // Has to be declared, since the deleted copy constructor suppresses the implicit one. There is
    // no move either, which is why a place fills a ShownName by reference instead of returning
    // one.
    ShownName() = default;
    ShownName(const ShownName&) = delete;
    ShownName& operator=(const ShownName&) = delete;
    ~ShownName()
    {
        // A vector's own destructor promises no order for its elements. Popping from the back
        // destroys a view while the board or state it refers to is still alive.
        while (!kept.empty())
            kept.pop_back();
    }
};

// One row of the table. The fields after make have defaults, so an entry spells out just what
// departs from them: a trailing true sets wraps, and true, true sets grows as well.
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
    // Public because the makers in namePlaces are lambdas outside the class and reach the
    // workspace through a reference to the fixture.
    AppState& workspaceFor() { return make(); }

protected:
    // Palette rows take its address, so it has to outlive them. Being protected, it is out of
    // reach of namePlaces, and a test passes it as a separate argument.
    RowHover hover;
};

// A const at namespace scope is local to the file that includes it, so these definitions do not
// clash when several test files include the header.
const QString latinName = QStringLiteral("Blue Cola");
const QString otherLatinName = QStringLiteral("Quiet Grey");

// Some names keep to one script and others change script within the line. The 🌅 and 🌙 take two
// UTF-16 units apiece, so a position in these strings is not a count of characters.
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

// Builds no widget itself; that happens when make is called. The fixture and hover are held by
// reference and must outlive the table, while the folder's path is copied. The folder must exist
// and be writable, as the Library row writes a palette file into it.
inline std::vector<NamePlace> namePlaces(NameFacesEverywhere& fixture, RowHover& hover, const QString& libraryFolder)
{
    // The colour goes in first, because the rename is by index and needs a swatch 0. The state
    // returned belongs to the fixture, so makers do not put it in kept. Makers copy this lambda, a
    // local that is gone when the table is used.
    auto workspace = [&fixture](const QString& name) -> AppState& {
        AppState& state = fixture.workspaceFor();
        state.setCustomPalette({namedColour});
        state.resetPaletteSwatchIDs();
        state.renameSwatch(0, name);
        return state;
    };
    // Takes no name: the request carries just the colour, so the caller must see to it that
    // namedColour bears the name under test before make runs.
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
             // The height follows from the width, so both use the same 1600. That is meant to be
             // wide enough for one line, and the entry accordingly leaves wraps false.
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
             // Swatch 0 is the palette's one swatch and bears the name. It is set before the size
             // hint is read below, so the height is asked for with a name to show.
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
             // The name travels in the column itself, so this place needs no workspace.
             BenchColumn column;
             column.id = QUuid::createUuid();
             column.color = namedColour;
             column.keptName = name;
             auto* view = shown.keep(std::make_shared<BenchColumnView>(Bench::shared(), column));
             view->resize(180, 200);
             // The content's height depends on the width, so the view first gets its width of 180
             // with a provisional height, and then the height measured at that width.
             view->resize(180, view->contentHeight());
             shown.drawn = view;
         }},
        {"Contrast chip",
         [](ShownName& shown, const QString&) {
             auto* board = shown.keep(std::make_shared<ContrastBoard>());
             auto* view = shown.keep(std::make_shared<ContrastView>(*board));
             // The name is not passed on here either: the board gets the bare colour, and the chip
             // has to find the name through it.
             board->send(namedColour);
             view->resize(760, 560);
             view->show();
             shown.drawn = view->pair()->textChip();
         }},
        {"Contrast specimen",
         [](ShownName& shown, const QString& name) {
             auto* board = shown.keep(std::make_shared<ContrastBoard>());
             // Two colours are sent because the closure below reads both the text and the ground
             // without testing for either.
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
             // 51 102 153 is namedColour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 =
             // 153. The file calls itself "palette", so a row showing the name under test has it
             // from the Preferences entry below.
             out.write("GIMP Palette\nName: palette\n#\n 51 102 153\tBlue\n");
             // Closing flushes what QFile has buffered, so the file is complete before it is
             // listed and the view is made.
             out.close();
             // The folder's id ties the palette to the location set above. Both settings stay in
             // the shared Preferences after the place is gone.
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
             // The detail is sized and shown before renaming begins, and the field is fetched
             // afterwards, so what is rendered is the field as opened on the name.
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
             // Owned by its parent, the window, so it is not put in kept. The window was kept last
             // and goes first, taking the strip with it while the toasts still exist.
             auto* strip = new ToastStrip(window, *toasts);
             strip->placeAtBottom();
             window->show();
             toasts->show(name, 3.0, std::nullopt, WindowNumber::of(window));
             shown.drawn = strip;
         }},
        {"Load Palette menu",
         [&fixture](ShownName& shown, const QString& name) {
             // Static, so that the owner given to the theme is still there after the maker
             // returns, when the menu is rendered.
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
             // Static, so that it outlives the menus built from it.
             static ClosureMenu closures;
             // build hands over a unique_ptr; the released menu goes straight into a shared_ptr,
             // so it has an owner throughout.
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

// The family of the face each character of a set text is drawn in.
inline QString faceAt(const Typeset& set, int index)
{
    // A run covers start up to but not including start + length: one with start 5 and length 2
    // holds 5 and 6. The index counts UTF-16 units of set.text(), which can differ from the name
    // passed in, so look the character up there.
    for (const Typeset::Run& run : set.runs())
        if (index >= run.start && index < run.start + run.length)
            return ownFaceOf(run.font).familyName();
    // An index outside the runs, such as the -1 of a failed indexOf, gives an empty family.
    return {};
}

// Like faceAt, but gives the run itself, for its font. The pointer leads into the set's own list,
// so the set must outlive it; do not pass a temporary.
inline const Typeset::Run* runAt(const Typeset& set, int index)
{
    for (const Typeset::Run& run : set.runs())
        if (index >= run.start && index < run.start + run.length)
            return &run;
    // Callers have to test for null before reading the font.
    return nullptr;
}
