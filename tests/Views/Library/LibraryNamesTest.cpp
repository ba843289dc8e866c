// The library window with a library as users have one: a few hundred palette
// files whose names hold accents, emoji and 200 characters, and colour lists
// whose names hold "/" as other programs write them. One entry per file, no
// ghost after the Trash, where a list lives, a reveal nobody answers, long
// names in the tile pane, and the search text after a switch of theme.
#include "Views/Workspace/WindowFixture.h"

#include "Platform/ManualScheduler.h"
#include "Platform/Scheduler.h"
#include "Services/ColorListRegistry.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/RevealFiles.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryList.h"
#include "App/LibraryScene.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "App/TaveloApp.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

class LibraryNames : public WindowFixture {
protected:
    QTemporaryDir dir;
    PaletteLocation folder;
    ManualScheduler scheduler;
    QStringList files; // names of the palette files written, without extension
    FileManagerReveal::Backend savedReveal;

    void SetUp() override
    {
        WindowFixture::SetUp();
        Scheduler::setShared(&scheduler);
        clearColourLists();
        PaletteCache::shared().clear();
        savedReveal = RevealFiles::backend();
        folder.nickname = QStringLiteral("Palettes");
        folder.path = dir.path();
        auto& p = Preferences::shared();
        p.setLibraryTiles(false);
        p.setLibrarySortByDate(false);
        p.setLibrarySortByName(true);
        p.setLibrarySortAscending(true);
        p.setLibraryCollapsed({});
        p.setLibraryExpanded({});
        p.setIncludeSystemPalettes(true);
        p.setPaletteLocations({folder});
    }

    void TearDown() override
    {
        RevealFiles::backend() = savedReveal;
        Toasts::shared().dismiss();
        Scheduler::setShared(nullptr);
        Preferences::shared().setLibraryTiles(false);
        clearColourLists();
        PaletteCache::shared().clear();
        WindowFixture::TearDown();
    }

    static void clearColourLists()
    {
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        QDir(PaletteStore::colorsDirectory()).removeRecursively();
    }

    void writeFile(const QString& name, int colours)
    {
        const auto c = distinctColours(colours);
        QFile out(dir.path() + u'/' + name + QStringLiteral(".gpl"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
        out.write(*PaletteExport::data(ExportFormat::gpl, QList<TvColor>(c.begin(), c.end()), {}, name, {}));
        files << name;
    }

    // 200 characters in a name a file system takes (255 bytes at most).
    static QString longName() { return QStringLiteral("Été ") + QString(196, QChar(u'x')); }

    // 300 palette files, some with names that are hard on a listing.
    void writeLibrary()
    {
        for (int i = 1; i <= 296; ++i)
            writeFile(QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0')), 3);
        writeFile(QStringLiteral("Café crème"), 4);
        writeFile(QStringLiteral("🎨 Paints 🖌️"), 5);
        writeFile(QStringLiteral("Sea-Sky"), 2); // a file, not the list below
        writeFile(longName(), 6);
    }

    // A colour list saved from a workspace, as "Save to Colour Picker" does.
    AppState& saveList(const QString& name)
    {
        AppState& state = builder(3);
        EXPECT_TRUE(state.savePaletteAs(name));
        return state;
    }

    static QList<PaletteStore::Entry> listed(const LibraryView& view)
    {
        QList<PaletteStore::Entry> out;
        for (const auto& group : view.groups())
            out << group.entries;
        return out;
    }

    static qsizetype named(const LibraryView& view, const QStringList& names)
    {
        const auto all = listed(view);
        return std::count_if(all.begin(), all.end(),
                             [&](const PaletteStore::Entry& e) { return names.contains(e.name); });
    }

    // Opens an entry and presses the peek's "Move to Trash".
    void trashThroughThePeek(LibraryView& view, const PaletteStore::Entry& entry)
    {
        view.setOpened(entry.id());
        settle();
        Peek* peek = view.list()->peek();
        ASSERT_TRUE(peek->isVisibleTo(&view));
        ASSERT_EQ(peek->entry(), entry);
        const QList<GlyphButton*> buttons = peek->footerButtons();
        ASSERT_EQ(buttons.size(), 3) << "Load, Duplicate, Move to Trash";
        buttons.back()->click();
        settle();
    }

    std::optional<PaletteStore::Entry> find(const LibraryView& view, const QString& name)
    {
        for (const auto& e : listed(view))
            if (e.name == name)
                return e;
        return std::nullopt;
    }
};

} // namespace

TEST_F(LibraryNames, EveryFileAndEveryListIsOneEntryWhateverItsName)
{
    // Found here: the list "Sea/Sky" and its own file Sea-Sky.clr were two
    // entries of the installed lists.
    writeLibrary();
    saveList(QStringLiteral("Sea/Sky"));
    saveList(QStringLiteral("Plain"));
    saveList(QStringLiteral("a/b/c"));
    Preferences::shared().refreshPalettes();
    LibraryView view;
    view.resize(452, 640);
    settle();

    const auto all = listed(view);
    QStringList names;
    for (const auto& e : all)
        names << e.name;
    EXPECT_EQ(all.size(), files.size() + 3);
    for (const QString& name : std::as_const(files))
        EXPECT_EQ(names.count(name), 1) << name.toStdString();
    for (const char* list : {"Sea/Sky", "Plain", "a/b/c"})
        EXPECT_EQ(names.count(QString::fromUtf8(list)), 1) << list;
    EXPECT_EQ(names.count(QStringLiteral("a-b-c")), 0);
    // The folder's own Sea-Sky.gpl is still there, once.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const PaletteStore::Entry& e) { return e.name == u"Sea-Sky" && e.url; }),
              1);
}

TEST_F(LibraryNames, AListTrashedFromTheWindowLeavesNoGhost)
{
    // Found here: after the Trash the list came back as "Sea-Sky" (its file
    // name) or, trashed before a rescan, as "Sea/Sky" from the lists attached
    // while the program runs.
    struct Row {
        const char* name;
        bool rescanFirst;
    };
    for (const Row& row : {Row{"Sea/Sky", true}, Row{"Sea/Sky", false}, Row{"Reef", true}, Row{"Reef", false}}) {
        clearColourLists();
        const QString name = QString::fromUtf8(row.name);
        const std::string trace = name.toStdString() + (row.rescanFirst ? " after a rescan" : " as saved");
        saveList(name);
        if (row.rescanFirst)
            Preferences::shared().refreshPalettes();
        LibraryView view;
        view.resize(452, 640);
        view.show();
        settle();
        const auto entry = find(view, name);
        ASSERT_TRUE(entry) << trace;
        EXPECT_EQ(named(view, {name, QString(name).replace(u'/', u'-')}), 1) << trace;

        trashThroughThePeek(view, *entry);
        EXPECT_EQ(named(view, {name, QString(name).replace(u'/', u'-')}), 0) << trace;
        EXPECT_FALSE(QFileInfo::exists(PaletteStore::fileFor(name))) << trace;
        Preferences::shared().refreshPalettes();
        settle();
        EXPECT_EQ(named(view, {name, QString(name).replace(u'/', u'-')}), 0) << trace << ": a ghost";
        EXPECT_TRUE(PaletteStore::loadNamed(name).isEmpty()) << trace;
    }
}

TEST_F(LibraryNames, ThePeekSaysWhereAListLives)
{
    saveList(QStringLiteral("Sea/Sky"));
    ColorList builtIn(QStringLiteral("Crayons")); // attached, with no file of its own
    builtIn.setColor(red, QStringLiteral("Red"));
    ColorListRegistry::shared().attach(builtIn);
    struct Row {
        PaletteStore::Entry entry;
        QString place;
    };
    const std::vector<Row> rows = {
        {{QStringLiteral("Sea/Sky"), {}, {}, {}}, QStringLiteral("Sea-Sky.clr")},
        {{QStringLiteral("Crayons"), {}, {}, {}}, QStringLiteral("system colour list")},
        {{QStringLiteral("Gone"), {}, {}, {}}, QStringLiteral("system colour list")},
        {{QStringLiteral("Reef"), folder.id, dir.path() + QStringLiteral("/Reef.ase"), {}}, QStringLiteral("Reef.ase")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Peek::placeOf(row.entry), row.place) << row.entry.name.toStdString();

    // And the window's peek shows it.
    Preferences::shared().refreshPalettes();
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    const auto entry = find(view, QStringLiteral("Sea/Sky"));
    ASSERT_TRUE(entry);
    view.setOpened(entry->id());
    settle();
    EXPECT_EQ(view.list()->peek()->place(), QStringLiteral("Sea-Sky.clr"));
}

TEST_F(LibraryNames, ARevealNoFileManagerAnswersSaysSo)
{
    writeFile(QStringLiteral("Café crème"), 2);
    const QString path = dir.path() + QStringLiteral("/Café crème.gpl");
    const PaletteStore::Entry entry{QStringLiteral("Café crème"), folder.id, path, {}};
    QStringList asked;
    RevealFiles::backend() = {[&](const QStringList& urls) {
                                  asked << urls;
                                  return false;
                              },
                              [](const QString&) { return false; }};
    EXPECT_TRUE(LibraryEntryMenu::reveal(entry));
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(Toasts::shared().current());
    EXPECT_EQ(Toasts::shared().current()->message, RevealFiles::notice(path));
    EXPECT_TRUE(Toasts::shared().current()->message.startsWith(QStringLiteral("No file manager answered · Café crème.gpl is in ")));

    // A file manager that answers: no notice.
    Toasts::shared().dismiss();
    RevealFiles::backend().showItems = [](const QStringList&) { return true; };
    EXPECT_TRUE(LibraryEntryMenu::reveal(entry));
    EXPECT_FALSE(Toasts::shared().current());
}

TEST_F(LibraryNames, ALongNameLeavesTheTilePaneItsCountAndKind)
{
    // Found here: a 200-character name took the whole row; the count and the
    // kind were cut away.
    writeFile(longName(), 6);
    writeFile(QStringLiteral("Short"), 2);
    Preferences::shared().refreshPalettes();
    Preferences::shared().setLibraryTiles(true);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    for (const QString& name : {longName(), QStringLiteral("Short")}) {
        const auto entry = find(view, name);
        ASSERT_TRUE(entry);
        view.setOpened(entry->id());
        settle();
        LibraryTilePane* pane = view.tilePane();
        ASSERT_TRUE(pane->isVisibleTo(&view));
        const auto texts = pane->headerTexts();
        ASSERT_EQ(texts.size(), 2) << name.size();
        EXPECT_EQ(texts[1].shown, pane->sizeText()) << "the count and kind whole";
        for (const auto& text : texts)
            EXPECT_LE(text.box.right(), pane->loadButton()->x()) << text.shown.toStdString();
        EXPECT_EQ(texts[0].shown == name, name.size() < 20);
    }
}

TEST_F(LibraryNames, TheSearchTextFollowsALiveSwitchOfTheme)
{
    // Found here: after dark to light the typed text kept the dark theme's
    // light ink, invisible on the light ground.
    auto& p = Preferences::shared();
    const Appearance saved = p.appearance();
    p.setAppearance(Appearance::dark);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    QLineEdit* field = view.searchField();
    QTest::keyClicks(field, QStringLiteral("sea"));
    for (Appearance next : {Appearance::light, Appearance::dark, Appearance::light}) {
        p.setAppearance(next);
        settle();
        field->grab(); // drawn as the window would draw it
        const Palette& theme = ViewEnvironment::palette(field);
        EXPECT_EQ(field->palette().color(QPalette::Text), theme.ink);
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), theme.inkTertiary);
        EXPECT_NE(field->palette().color(QPalette::Text), theme.ground);
    }
    p.setAppearance(saved);
}

TEST_F(LibraryNames, TheFooterIsWholeInTheSmallestWindowAtEveryTypeSize)
{
    // Found here: with the tile pane in at the largest type size, the rows
    // needed more than the 300 pt minimum and the footer was cut off.
    writeFile(QStringLiteral("Café crème"), 4);
    writeFile(QStringLiteral("🎨 Paints 🖌️"), 5);
    Preferences::shared().refreshPalettes();
    auto& p = Preferences::shared();
    const TypeSize savedSize = p.typeSize();
    for (TypeSize size : allCases<TypeSize>()) {
        for (bool tiles : {false, true}) {
            p.setTypeSize(size);
            p.setLibraryTiles(tiles);
            std::unique_ptr<QWidget> window(LibraryScene::makeWindow());
            auto* view = window->findChild<LibraryView*>();
            ASSERT_TRUE(view);
            window->show();
            settle();
            view->setOpened(listed(*view).front().id());
            settle();
            window->resize(window->width(), 1); // as small as it goes
            settle();
            const std::string trace = caseName(size).toStdString() + (tiles ? " tiles" : " list");
            EXPECT_GE(view->height(), LibraryView::minimumContentHeight) << trace;
            QWidget* footer = view->footer();
            EXPECT_GE(footer->height(), footer->sizeHint().height()) << trace;
            EXPECT_LE(footer->geometry().bottom(), view->height() - 1) << trace;
            EXPECT_LE(view->geometry().bottom(), window->height() - 1) << trace;
        }
    }
    p.setTypeSize(savedSize);
}

TEST_F(LibraryNames, ARowsLineBesideTheLoadButtonEndsInAnEllipsisNotMidWord)
{
    // Found here: at the largest type size the Load button left the kind of
    // a matched file cut mid-word, "#FF8800 · ΔE 0.0 G".
    const auto c = distinctColours(3);
    writeFile(QStringLiteral("Sunset"), 3);
    Preferences::shared().refreshPalettes();
    auto& p = Preferences::shared();
    const TypeSize savedSize = p.typeSize();
    const QString ellipsis(QChar(0x2026));
    for (TypeSize size : allCases<TypeSize>()) {
        for (const QString& search : {QString(), c.front().hex()}) {
            p.setTypeSize(size);
            LibraryView view;
            view.resize(452, 640);
            view.show();
            view.setSearch(search);
            settle();
            const auto& items = view.list()->items();
            const auto row = std::find_if(items.begin(), items.end(), [&](const LibraryList::Item& item) {
                return item.kind == LibraryList::Item::Kind::row &&
                       view.list()->entryOf(item).name == QStringLiteral("Sunset");
            });
            ASSERT_NE(row, items.end());
            const std::string trace = caseName(size).toStdString() + (search.isEmpty() ? ", listed" : ", matched");
            const LibraryList::RowLine whole = view.list()->rowLine(*row, false);
            EXPECT_EQ(whole.kind, QStringLiteral("GPL")) << trace;
            EXPECT_TRUE(search.isEmpty() ? whole.first == QStringLiteral("3")
                                         : whole.first.startsWith(search + QStringLiteral(" \u00B7 ")))
                << trace << ": " << whole.first.toStdString();
            // Beside the button each text is whole or its start with an
            // ellipsis, and the two fit in front of the button.
            const LibraryList::RowLine beside = view.list()->rowLine(*row, true);
            for (const auto& [shown, full] : {std::pair{beside.first, whole.first}, std::pair{beside.kind, whole.kind}})
                EXPECT_TRUE(shown.isEmpty() || shown == full ||
                            (shown.endsWith(ellipsis) && full.startsWith(shown.chopped(1))))
                    << trace << ": " << shown.toStdString();
            const QFont line = Typeface::mono(9.5, QFont::Normal);
            QFont kind = line;
            kind.setLetterSpacing(QFont::AbsoluteSpacing, 1);
            const double room = LibraryList::loadButton(row->rect).left() - 8 - (row->rect.left() + 232 + 16);
            double used = QFontMetricsF(line).horizontalAdvance(beside.first);
            if (!beside.kind.isEmpty())
                used += 6 + QFontMetricsF(kind).horizontalAdvance(beside.kind);
            EXPECT_LE(used, room + 0.5) << trace;
        }
    }
    p.setTypeSize(savedSize);
}
