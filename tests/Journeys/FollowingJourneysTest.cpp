// Windows already open follow a change as it happens, in both themes: the
// library shows a palette file as it is after a rescan, marks the palette
// the front window holds, and takes a new type size as a reopened library
// would.
#include "JourneyFixture.h"

#include "Model/Appearance.h"
#include "Model/TypeSize.h"
#include "Services/Palette.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Contrast/ContrastBoard.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/GradeKey.h"
#include "Views/Contrast/RoleChip.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Workspace/Frame/ControlRow.h"
#include "Views/Workspace/Frame/TitleRow.h"

#include <QFile>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

const Appearance themes[] = {Appearance::dark, Appearance::light};

const char* nameOf(Appearance theme)
{
    return theme == Appearance::dark ? "dark" : "light";
}

// Colours far apart from each other, so that a pixel tells which one it is.
QList<QColor> spread(int count, int hueStep, int value)
{
    QList<QColor> out;
    for (int i = 0; i < count; ++i)
        out.append(QColor::fromHsv((i * hueStep) % 360, 200, value));
    return out;
}

class FollowingJourney : public Journey {
protected:
    void TearDown() override
    {
        Preferences::shared().setTypeSize(TypeSize::regular);
        Preferences::shared().setAppearance(Appearance::system);
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().setAvailablePalettes({});
        Journey::TearDown();
    }

    // A watched folder holding `files` (name, colours), listed.
    void watch(const QList<std::pair<QString, QList<QColor>>>& files)
    {
        ASSERT_TRUE(folder.isValid());
        PaletteLocation location;
        location.nickname = QStringLiteral("Shore");
        location.path = folder.path();
        for (const auto& [name, colours] : files)
            writePalette(path(name), colours);
        Preferences::shared().setPaletteLocations({location});
        Preferences::shared().rescanPalettes();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Preferences::shared().availablePalettes().size() == files.size();
        }, 5000));
    }

    QString path(const QString& name) const { return folder.filePath(name + QStringLiteral(".gpl")); }

    static LibraryView* openLibrary()
    {
        if (!WindowRegistry::shared().find(Scenes::library))
            Preferences::shared().openLibraryWindow();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        if (!window)
            return nullptr;
        activate(window);
        return window->findChild<LibraryView*>();
    }

    static void closeLibrary()
    {
        if (QWidget* window = WindowRegistry::shared().find(Scenes::library))
            window->close();
        settle();
    }

    static PaletteStore::Entry entry(const QString& name)
    {
        for (const PaletteStore::Entry& e : Preferences::shared().availablePalettes())
            if (e.name == name)
                return e;
        return {};
    }

    // The row of `name` in the list, in the list's viewport.
    static QRect rowOf(LibraryView* view, const QString& name)
    {
        LibraryList* list = view->list();
        for (const LibraryList::Item& item : list->items())
            if (item.kind == LibraryList::Item::Kind::row && list->entryOf(item).name == name)
                return item.rect.toRect().translated(0, -list->verticalScrollBar()->value());
        return {};
    }

    // What the window shows now, as the window system shows it (nothing
    // drawn afresh for the asking), at `at` in `part`.
    static QColor shown(QWidget* part, QPoint at)
    {
        QWidget* window = part->window();
        const QImage image = RealInput::onScreen(window);
        const double scale = double(image.width()) / window->width();
        const QPoint p = part->mapTo(window, at);
        return image.pixelColor(int(p.x() * scale), int(p.y() * scale));
    }

    // The rescan button of the library's footer, clicked.
    static void rescan(LibraryView* view)
    {
        for (GlyphButton* button : view->footer()->findChildren<GlyphButton*>()) {
            if (button->accessibleName() == QStringLiteral("Rescan the palette folders")) {
                RealInput::click(button, QPointF(button->width() / 2.0, button->height() / 2.0));
                return;
            }
        }
        ADD_FAILURE() << "no rescan button";
    }

    QTemporaryDir folder;
};

// A palette file rewritten while its peek is open: after Rescan the row and
// the peek show the file as it is now, with the peek's actions in it.
TEST_F(FollowingJourney, ARescanShowsARewrittenPaletteInItsRowAndOpenPeek)
{
    watch({{QStringLiteral("beach"), spread(30, 12, 220)}, {QStringLiteral("cove"), spread(2, 90, 120)}});
    if (HasFatalFailure())
        return;
    LibraryView* view = openLibrary();
    ASSERT_NE(view, nullptr);
    LibraryList* list = view->list();
    const QRect row = rowOf(view, QStringLiteral("beach"));
    ASSERT_FALSE(row.isEmpty());
    RealInput::click(list->viewport(), QPointF(row.center()));
    Peek* peek = list->peek();
    ASSERT_TRUE(QTest::qWaitFor([peek] { return peek->isVisible(); }, 2000));
    ASSERT_EQ(peek->rowTexts().size(), 12);

    struct Step {
        int count;
        int hueStep;
    };
    // Shorter and longer again, in each theme: the new colours, their count
    // and the footer with "Load" and "Duplicate" inside the peek.
    const Step steps[] = {{3, 100}, {20, 17}};
    for (Appearance theme : themes) {
        Preferences::shared().setAppearance(theme);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(nameOf(theme)) + ", " + std::to_string(step.count) + " colours");
            const QList<QColor> now = spread(step.count, step.hueStep, theme == Appearance::dark ? 180 : 90);
            writePalette(path(QStringLiteral("beach")), now);
            rescan(view);
            const qsizetype rows = std::min(step.count, 12);
            EXPECT_TRUE(QTest::qWaitFor([&] { return peek->rowTexts().size() == rows; }, 3000))
                << peek->rowTexts().size() << " rows in the peek";
            EXPECT_EQ(peek->rowTexts().value(0).section(u' ', 0, 0), now[0].name().toUpper());
            EXPECT_EQ(peek->countLine().isEmpty(), step.count <= 12) << peek->countLine().toStdString();
            EXPECT_EQ(peek->height(), peek->heightFor(step.count));
            for (GlyphButton* button : peek->footerButtons()) {
                if (button->isHidden())
                    continue;
                EXPECT_TRUE(peek->rect().contains(button->geometry())) << button->glyphText().toStdString();
            }
            const QRect beach = rowOf(view, QStringLiteral("beach"));
            // The ribbon's first and last bands, and the peek's first chip.
            EXPECT_EQ(shown(list->viewport(), QPoint(beach.left() + 8, beach.center().y())).rgb(), now.front().rgb());
            EXPECT_EQ(shown(list->viewport(), QPoint(beach.left() + int(LibraryList::ribbonWidth) - 3,
                                                     beach.center().y())).rgb(),
                      now.back().rgb());
            EXPECT_EQ(shown(peek, QPoint(int(Peek::chipWidth) / 2, int(Peek::rowHeight) / 2)).rgb(),
                      now.front().rgb());
        }
    }
}

// Loading a palette from the menu moves the library's loaded mark at once.
TEST_F(FollowingJourney, TheLoadedMarkMovesWithAPaletteLoadedFromTheMenu)
{
    watch({{QStringLiteral("beach"), spread(4, 80, 200)}, {QStringLiteral("cove"), spread(3, 100, 120)}});
    if (HasFatalFailure())
        return;
    LibraryView* view = openLibrary();
    ASSERT_NE(view, nullptr);
    QWidget* viewport = view->list()->viewport();
    const auto loadFromMenu = [](const QString& name) {
        QAction* load = command(QStringLiteral("palette.load"));
        ASSERT_TRUE(load && load->menu());
        emit load->menu()->aboutToShow();
        for (QAction* item : load->menu()->actions()) {
            if (item->text().startsWith(name)) {
                item->trigger();
                settle();
                return;
            }
        }
        FAIL() << "no menu item for " << name.toStdString();
    };
    const auto marked = [&](const QString& name) {
        const QRect row = rowOf(view, name);
        return shown(viewport, QPoint(row.left(), row.center().y())) == ViewEnvironment::palette(viewport).seal;
    };
    for (Appearance theme : themes) {
        SCOPED_TRACE(nameOf(theme));
        Preferences::shared().setAppearance(theme);
        for (const QString& name : {QStringLiteral("beach"), QStringLiteral("cove")}) {
            SCOPED_TRACE(name.toStdString());
            loadFromMenu(name);
            ASSERT_EQ(front().currentPaletteName(), name);
            EXPECT_TRUE(marked(name));
            EXPECT_FALSE(marked(name == QStringLiteral("beach") ? QStringLiteral("cove") : QStringLiteral("beach")));
        }
    }
}

// What sizes the library shows: its rows and headings, the peek and its
// buttons, and every line of text.
struct LibraryLook {
    QList<int> itemHeights;
    int peekHeight = 0;
    QList<int> peekButtons;
    QStringList fonts; // "text: size" of every text, in order

    friend bool operator==(const LibraryLook&, const LibraryLook&) = default;
};

std::ostream& operator<<(std::ostream& out, const LibraryLook& look)
{
    out << "items";
    for (int h : look.itemHeights)
        out << ' ' << h;
    out << "; peek " << look.peekHeight << ", buttons";
    for (int w : look.peekButtons)
        out << ' ' << w;
    return out << "; " << look.fonts.join(QStringLiteral(", ")).toStdString();
}

LibraryLook lookOf(LibraryView* view)
{
    RealInput::pump();
    LibraryLook look;
    for (const LibraryList::Item& item : view->list()->items())
        look.itemHeights.append(int(std::lround(item.rect.height())));
    Peek* peek = view->list()->peek();
    if (peek->isVisible()) {
        look.peekHeight = peek->height();
        for (GlyphButton* button : peek->footerButtons())
            look.peekButtons.append(button->width());
    }
    const auto size = [](const QFont& font) { return QString::number(font.pointSizeF(), 'f', 2); };
    for (TextLine* line : view->window()->findChildren<TextLine*>())
        look.fonts.append(line->text() + QStringLiteral(": ") + size(line->textFont()));
    for (QLineEdit* field : view->window()->findChildren<QLineEdit*>())
        look.fonts.append(QStringLiteral("field: ") + size(field->font()));
    for (GlyphButton* button : view->window()->findChildren<GlyphButton*>())
        if (!button->glyphText().isEmpty())
            look.fonts.append(button->glyphText() + QStringLiteral(": ") + size(button->glyphFont()) + u'/' +
                              QString::number(button->width()));
    return look;
}

// A new type size reaches an open library: it then looks as the library
// opened at that size does, with a peek open and with nothing found.
TEST_F(FollowingJourney, AnOpenLibraryTakesANewTypeSizeAsAReopenedOneShowsIt)
{
    watch({{QStringLiteral("beach"), spread(14, 25, 200)}, {QStringLiteral("cove"), spread(3, 100, 120)}});
    if (HasFatalFailure())
        return;
    const QString beach = entry(QStringLiteral("beach")).id();
    struct State {
        const char* name;
        QString search;
        std::optional<QString> opened;
    };
    const State states[] = {{"a peek open", QString(), beach}, {"nothing found", QStringLiteral("zzz"), std::nullopt}};
    const auto prepare = [](LibraryView* view, const State& state) {
        view->searchField()->setText(state.search);
        view->setSearch(state.search);
        view->setOpened(state.opened);
        settle();
    };
    for (Appearance theme : themes) {
        Preferences::shared().setAppearance(theme);
        for (const State& state : states) {
            SCOPED_TRACE(std::string(nameOf(theme)) + ", " + state.name);
            // As made at each size.
            std::map<TypeSize, LibraryLook> made;
            for (TypeSize size : {TypeSize::largest, TypeSize::regular}) {
                closeLibrary();
                Preferences::shared().setTypeSize(size);
                LibraryView* view = openLibrary();
                ASSERT_NE(view, nullptr);
                prepare(view, state);
                made[size] = lookOf(view);
            }
            ASSERT_NE(made[TypeSize::largest], made[TypeSize::regular]);
            // The open one, changed to each size in turn.
            LibraryView* view = openLibrary();
            for (TypeSize size : {TypeSize::largest, TypeSize::regular}) {
                SCOPED_TRACE(int(size));
                Preferences::shared().setTypeSize(size);
                settle();
                EXPECT_EQ(lookOf(view), made[size]);
            }
        }
    }
}

// The names a key shows, each drawn whole inside the key: its mark and its
// name visible, inside the key's height, with ink on the screen.
QStringList drawnNames(GradeKey* key)
{
    QWidget* window = key->window();
    const QImage image = RealInput::onScreen(window);
    const double scale = double(image.width()) / window->width();
    const QColor ground = ViewEnvironment::palette(key).ground;
    QStringList out;
    for (TextLine* name : key->findChildren<TextLine*>()) {
        if (!name->isVisible() || name->width() <= 0)
            continue;
        const QRect area(name->mapTo(key, QPoint(0, 0)), name->size());
        if (!key->rect().contains(area))
            continue;
        int inked = 0;
        for (int y = 0; y < name->height(); ++y)
            for (int x = 0; x < name->width(); ++x) {
                const QPoint p = name->mapTo(window, QPoint(x, y));
                inked += image.pixelColor(int(p.x() * scale), int(p.y() * scale)) != ground;
            }
        if (inked > 0)
            out.append(name->text());
    }
    return out;
}

QStringList namesOf(const QList<GradeKey::Step>& steps)
{
    QStringList out;
    for (const GradeKey::Step& step : steps)
        out.append(step.name);
    return out;
}

// The matrix's key follows the measure and the large-text line while it is
// shown, through a visit to the pair view too; the ladder's key stays with
// the WCAG grades its rungs are graded by.
TEST_F(FollowingJourney, TheGradeKeysFollowTheBoardWhileShown)
{
    ContrastBoard& board = ContrastBoard::shared();
    const auto restore = qScopeGuard([&board] {
        board.setEntries({});
        board.setMode(ContrastBoard::Mode::pair);
        board.setMeasure(ContrastBoard::Measure::wcag);
        board.setSize(18);
        board.setWeight(400);
    });
    for (const char* hex : {"#1B2A4A", "#F4E9D8", "#C8553D"})
        board.hold(TvColor::fromHex(QString::fromLatin1(hex)).value());
    board.setWeight(400);
    board.setSize(23);
    board.setMeasure(ContrastBoard::Measure::wcag);
    board.setMode(ContrastBoard::Mode::matrix);
    ASSERT_TRUE(Preferences::shared().openContrastWindow);
    Preferences::shared().openContrastWindow();
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_NE(window, nullptr);
    activate(window);
    using M = ContrastBoard::Measure;
    struct Change {
        const char* name;
        M measure;
        double size;
    };
    const Change changes[] = {
        {"to APCA", M::apca, 23}, {"back to WCAG", M::wcag, 23}, {"large text", M::wcag, 24}, {"not large", M::wcag, 23}};
    for (Appearance theme : themes) {
        Preferences::shared().setAppearance(theme);
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(nameOf(theme)) + ", " + change.name);
            board.setMeasure(change.measure);
            board.setSize(change.size);
            settle();
            auto* matrix = window->findChild<ContrastMatrix*>();
            ASSERT_TRUE(matrix && matrix->isVisible());
            auto* key = matrix->findChild<GradeKey*>();
            ASSERT_NE(key, nullptr);
            const QStringList wanted = namesOf(GradeKey::steps(board));
            EXPECT_EQ(drawnNames(key), wanted);
            // To the pair view and back: still whole.
            board.setMode(ContrastBoard::Mode::pair);
            settle();
            board.setMode(ContrastBoard::Mode::matrix);
            settle();
            EXPECT_EQ(drawnNames(window->findChild<ContrastMatrix*>()->findChild<GradeKey*>()), wanted)
                << "after the pair view";
        }
        // The ladder grades by WCAG under either measure.
        board.setMode(ContrastBoard::Mode::ladder);
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(nameOf(theme)) + ", the ladder, " + change.name);
            board.setMeasure(change.measure);
            board.setSize(change.size);
            settle();
            auto* ladder = window->findChild<ContrastLadder*>();
            ASSERT_TRUE(ladder && ladder->isVisible());
            board.setMeasure(M::wcag);
            const QStringList wanted = namesOf(GradeKey::steps(board));
            board.setMeasure(change.measure);
            EXPECT_EQ(drawnNames(ladder->findChild<GradeKey*>()), wanted);
        }
        board.setMode(ContrastBoard::Mode::matrix);
        settle();
    }
}

// A swatch renamed in the workspace is renamed at once wherever Contrast or a
// colour card names its colour: the role chip, the matrix's row, the
// ladder's rung and the card's title, each rename and not only the first.
TEST_F(FollowingJourney, NamesFollowARenameInTheWorkspace)
{
    ContrastBoard& board = ContrastBoard::shared();
    const auto restore = qScopeGuard([&board, fixesGround = board.ladderFixesGround()] {
        board.setEntries({});
        board.setMode(ContrastBoard::Mode::pair);
        board.setLadderFixesGround(fixesGround);
    });
    const TvColor pink = TvColor::fromHex(QStringLiteral("#E8A0B4")).value();
    const TvColor ink = TvColor::fromHex(QStringLiteral("#1B2A4A")).value();
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({});
    state.addToPalette(pink);
    state.addToPalette(ink);
    state.renameSwatch(0, QStringLiteral("Pink Spinel"));
    state.renameSwatch(1, QStringLiteral("Ink"));
    ASSERT_EQ(state.paletteNames().size(), 2);
    board.setEntries({});
    board.setTextID(board.hold(pink).id);
    board.setGroundID(board.hold(ink).id);
    board.hold(TvColor::fromHex(QStringLiteral("#F4E9D8")).value());
    board.setMode(ContrastBoard::Mode::pair);
    ASSERT_TRUE(Preferences::shared().openContrastWindow);
    Preferences::shared().openContrastWindow();
    TearOff::open()(TearOff::Request{pink, {}, {}, {}});
    settle();
    QWidget* window = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_NE(window, nullptr);
    QWidget* card = WindowRegistry::shared().windows(Scenes::card).value(0);
    ASSERT_NE(card, nullptr);

    const auto textChip = [&]() -> QAbstractButton* {
        for (RoleChip* chip : visibleIn<RoleChip>(window))
            if (chip->chip()->accessibleName().startsWith(QStringLiteral("TEXT")))
                return chip->chip();
        return nullptr;
    };
    const auto renamed = [&](const char* name) {
        state.renameSwatch(0, QString::fromUtf8(name));
        settle();
    };
    for (const char* name : {"Rosa Eins", "Rosa Zwei", "Rosa Drei"}) {
        SCOPED_TRACE(name);
        renamed(name);
        QAbstractButton* chip = textChip();
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(chip->accessibleName().contains(QString::fromUtf8(name))) << chip->accessibleName().toStdString();
        EXPECT_EQ(card->windowTitle(), QString::fromUtf8(name));
    }

    board.setMode(ContrastBoard::Mode::matrix);
    settle();
    for (const char* name : {"Rosa Vier", "Rosa Fünf"}) {
        SCOPED_TRACE(name);
        renamed(name);
        auto* matrix = window->findChild<ContrastMatrix*>();
        ASSERT_TRUE(matrix && matrix->isVisible());
        QStringList rows;
        for (MatrixRowLabel* label : matrix->rowLabels())
            rows << label->name();
        EXPECT_TRUE(rows.contains(QString::fromUtf8(name))) << rows.join(u',').toStdString();
    }

    // The ladder's rungs read the ink under each colour: the pink's rung.
    board.setLadderFixesGround(true);
    board.setMode(ContrastBoard::Mode::ladder);
    settle();
    renamed("Rosa Sechs");
    auto* ladder = window->findChild<ContrastLadder*>();
    ASSERT_TRUE(ladder && ladder->isVisible());
    QStringList rungs;
    for (QAbstractButton* rung : ladder->rungButtons())
        rungs << rung->accessibleName();
    EXPECT_TRUE(rungs.join(u'|').contains(QStringLiteral("Rosa Sechs on"))) << rungs.join(u'|').toStdString();
}

// Where each shown view of a workspace window's header rows sits, by kind:
// the tops and sizes, leaving out what the palette's name (which differs
// between windows) moves or widens.
QStringList headerLook(QWidget* window)
{
    QStringList out;
    for (QWidget* row : {static_cast<QWidget*>(window->findChild<TitleRow*>()),
                         static_cast<QWidget*>(window->findChild<ControlRow*>())}) {
        if (!row)
            return {};
        out.append(QStringLiteral("%1 %2x%3").arg(row->metaObject()->className()).arg(row->width()).arg(row->height()));
        for (QWidget* view : row->findChildren<QWidget*>()) {
            if (!view->isVisibleTo(window))
                continue;
            const QRect at(view->mapTo(row, QPoint(0, 0)), view->size());
            bool named = false;
            for (QWidget* up = view; up && up != row; up = up->parentWidget())
                named = named || up->inherits("PaletteField");
            out.append(QStringLiteral("%1 top %2 %3x%4")
                           .arg(view->metaObject()->className())
                           .arg(at.y())
                           .arg(named ? QStringLiteral("-") : QString::number(at.width()))
                           .arg(at.height()));
        }
    }
    return out;
}

TEST_F(FollowingJourney, AnOpenWorkspaceHeaderTakesANewTypeSizeAsANewWindowShowsIt)
{
    ShellWindow* open = frontWindow();
    ASSERT_NE(open, nullptr);
    open->resize(464, 900);
    settle();
    const QStringList regular = headerLook(open);
    ASSERT_FALSE(regular.isEmpty());

    Preferences::shared().setTypeSize(TypeSize::largest);
    settle();
    // A window made at the largest size shows the header as the open one now does.
    const Opened made = openWorkspace({}, open->size());
    settle();
    const QStringList largest = headerLook(made.window);
    ASSERT_NE(largest, regular);
    EXPECT_EQ(headerLook(open), largest);
    made.window->close();
    settle();

    // And back as it was.
    Preferences::shared().setTypeSize(TypeSize::regular);
    settle();
    EXPECT_EQ(headerLook(open), regular);
}

} // namespace
